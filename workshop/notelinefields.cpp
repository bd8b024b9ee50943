/*
 * Describes a repair order or settlement line as the fields of a shell::LineModel, and copies
 * lines between such a model and NoteLine values through NoteLine's map form. The two material
 * totals are computed from each line's quantity, price and cost.
 */
#include "workshop/notelinefields.h"

namespace workshop {

QList<shell::LineField> noteLineFields(bool withLabourRate)
{
    using shell::LineField;
    const auto number = [](const QVariantMap &l, const char *f) { return l.value(QString::fromUtf8(f)).toDouble(); };
    // Settlement lines are the ones with a labour rate.
    const QString table = withLabourRate ? QStringLiteral("结算单子表") : QStringLiteral("托修单子表");
    QList<LineField> fields{LineField::column(table, QStringLiteral("维修项目"))};
    // The labour rate field sits right after 维修项目, so every later field moves down by one.
    if (withLabourRate)
        fields.append({QStringLiteral("工时单价"), LineField::Number});
    // The computed fields multiply within one line. For example, quantity 3 at price 12.5 with
    // cost 10 gives 材料金额合计 37.5 and 材料总成本 30.
    fields.append({
        {QStringLiteral("工时"), LineField::Number},
        {QStringLiteral("工时费"), LineField::Number},
        LineField::column(table, QStringLiteral("物品编号")),
        LineField::column(table, QStringLiteral("物品名称")),
        LineField::column(table, QStringLiteral("单位")),
        {QStringLiteral("物品成本价"), LineField::Number},
        {QStringLiteral("物品单价"), LineField::Number},
        {QStringLiteral("物品数量"), LineField::Number},
        LineField::column(table, QStringLiteral("备注")),
        {QStringLiteral("材料金额合计"), LineField::Number, 0,
         [=](const QVariantMap &l) { return QVariant(number(l, "物品数量") * number(l, "物品单价")); }},
        {QStringLiteral("材料总成本"), LineField::Number, 0,
         [=](const QVariantMap &l) { return QVariant(number(l, "物品数量") * number(l, "物品成本价")); }},
    });
    return fields;
}

QList<NoteLine> noteLinesOf(const shell::LineModel &model)
{
    QList<NoteLine> lines;
    for (const QVariantMap &l : model.lines())
        lines.append(NoteLine::fromMap(l));
    return lines;
}

void setNoteLines(shell::LineModel &model, const QList<NoteLine> &lines)
{
    // The model is cleared first, so the given lines replace the ones shown instead of being
    // appended to them.
    model.clear();
    for (const NoteLine &l : lines)
        model.appendLine(l.toMap());
}

} // namespace workshop
