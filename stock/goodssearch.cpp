/*
 * Builds the pickers' goods lists and runs their look-ups over the catalogue or one warehouse's
 * stock rows, as GoodsScope chooses. Every list passes through goodsWhere, which puts the scope
 * and the code order around a caller's condition. findGoods probes each of its steps with a
 * one-row existence check before settling on a list. pickGoods then reads the chosen code's rows
 * for the picker.
 */
#include "stock/goodssearch.h"
#include "store/searchkeys.h"
#include "stock/stockquery.h"
#include "store/likepattern.h"
#include "store/money.h"
#include "store/ruleerror.h"

namespace stock {

namespace {

// The scope's goods that meet `where`, in code order.
store::ListQuery goodsWhere(const GoodsScope &scope, const QString &where, QVariantList params)
{
    if (scope.source == GoodsSource::Catalogue)
        return catalogueQuery(where, params);
    // The warehouse is bound last because its placeholder follows the caller's condition; the
    // parentheses keep an OR in that condition inside the warehouse's rows.
    params << scope.warehouse;
    return {QStringLiteral("SELECT * FROM 物品库存表 WHERE (") + where + QStringLiteral(") AND 仓库 = ? ORDER BY 物品编号"),
            params};
}

// The codes of the first `most` rows.
QStringList firstCodes(store::Db &db, const store::ListQuery &q, int most)
{
    QSqlQuery rows = db.exec(q.sql, q.params);
    QStringList codes;
    // Stops reading at `most`: asking for 2 is enough to tell one match from several.
    while (codes.size() < most && rows.next())
        codes << rows.value(QStringLiteral("物品编号")).toString().trimmed();
    return codes;
}

// Whether the list finds anything: its statement without the order (sorting every match
// before the first row is what an order costs) and stopped at the first row.
bool findsAny(store::Db &db, const store::ListQuery &q)
{
    // A statement with no " ORDER BY " is run as it is, with the one-row limit appended.
    const qsizetype order = q.sql.lastIndexOf(QStringLiteral(" ORDER BY "));
    return db.exists((order < 0 ? q.sql : q.sql.left(order)) + db.limitOne(), q.params);
}

QString goodsGone(const QString &code)
{
    return QStringLiteral("没有找到编号为%1的物品,该物品可能已经被删除!").arg(code);
}

std::optional<double> optionalNumber(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// A stock row's own copies of the goods' fields.
Goods goodsOfStockRow(const QSqlRecord &r)
{
    // salePrice takes the stock row's 建议销售价 and purchasePrice is not read; such a pick always has
    // its stock row, so cost() is the average cost.
    Goods g;
    g.code = r.value(QStringLiteral("物品编号")).toString().trimmed();
    g.name = r.value(QStringLiteral("物品名称")).toString();
    g.specs = r.value(QStringLiteral("物品规格")).toString();
    g.category = r.value(QStringLiteral("物品类型")).toString();
    g.unit = r.value(QStringLiteral("物品单位")).toString();
    g.brand = r.value(QStringLiteral("品牌")).toString();
    g.salePrice = store::Money::fromVariant(r.value(QStringLiteral("建议销售价")));
    g.lowestPrice = store::Money::fromVariant(r.value(QStringLiteral("最低销售价")));
    g.upperLimit = optionalNumber(r.value(QStringLiteral("最高库存限额")));
    g.lowerLimit = optionalNumber(r.value(QStringLiteral("最低库存限额")));
    g.barcode = r.value(QStringLiteral("条形码")).toString();
    return g;
}

} // namespace

store::ListQuery goodsOfCategoryQuery(const GoodsScope &scope, const QString &category)
{
    // The catalogue names the category column 物品类别, a stock row 物品类型.
    const QString column = scope.source == GoodsSource::Catalogue ? QStringLiteral("物品类别") : QStringLiteral("物品类型");
    return goodsWhere(scope, column + QStringLiteral(" = ?"), {category});
}

QString goodsOfBarcode(store::Db &db, const GoodsScope &scope, const QString &barcode)
{
    const QString t = barcode.trimmed();
    if (t.isEmpty())
        return {};
    // Two rows are read: exactly one gives its code, while none or two give an empty string.
    const QStringList codes = firstCodes(db, goodsWhere(scope, QStringLiteral("条形码 = ?"), {t}), 2);
    return codes.size() == 1 ? codes.first() : QString();
}

FoundGoods findGoods(store::Db &db, const GoodsScope &scope, const QString &text, SearchSteps steps)
{
    const QString t = text.trimmed();
    // "1 = 0" keeps the statement's shape for the grid while matching no row.
    if (t.isEmpty())
        return {goodsWhere(scope, QStringLiteral("1 = 0"), {}), {}};
    if (steps == SearchSteps::BarcodeFirst) {
        const store::ListQuery byBarcode = goodsWhere(scope, QStringLiteral("条形码 = ?"), {t});
        const QStringList codes = firstCodes(db, byBarcode, 2);
        // Several goods on one bar code are listed for the clerk to choose from.
        if (!codes.isEmpty())
            return {byBarcode, codes.size() == 1 ? codes.first() : QString()};
    }
    const QString pattern = store::containsPattern(t);
    const QString byName = store::containsCondition(db, QStringLiteral("物品名称"));
    // The pattern is bound for the name test, then the raw text for the bar code test, in the
    // order of their placeholders.
    const store::ListQuery first = steps == SearchSteps::NameOrBarcodeThenSpecs
        ? goodsWhere(scope, byName + QStringLiteral(" OR 条形码 = ?"), {pattern, t})
        : goodsWhere(scope, byName, {pattern});
    // The specs list is returned whenever the first list finds nothing, whether or not the specs
    // list finds anything either.
    if (findsAny(db, first))
        return {first, {}};
    return {goodsWhere(scope, store::containsCondition(db, QStringLiteral("物品规格")), {pattern}), {}};
}

store::ListQuery typedGoods(store::Db &db, const GoodsScope &scope, const QString &text)
{
    if (text.trimmed().isEmpty())
        return goodsWhere(scope, QStringLiteral("1 = 0"), {});
    if (scope.source == GoodsSource::Catalogue)
        return store::typedList(db, store::SearchKind::Goods, text, QStringLiteral("t.*"));
    // A stock row carries its goods' code: the catalogue's keys find the warehouse's rows.
    return store::typedList(db, store::SearchKind::Goods, text, QStringLiteral("t.*"), QStringLiteral("物品库存表"),
                            QStringLiteral("t.仓库 = ?"), {scope.warehouse});
}

PickedGoods pickGoods(store::Db &db, const GoodsScope &scope, const QString &code)
{
    const QString c = code.trimmed();
    PickedGoods picked;
    // In Catalogue scope the catalogue row must exist, but a missing stock row only leaves
    // hasStockRow false and stock 0.
    if (scope.source == GoodsSource::Catalogue) {
        const std::optional<Goods> goods = goodsByCode(db, c);
        if (!goods)
            throw store::RuleError(goodsGone(c));
        picked.goods = *goods;
    }
    const auto row = db.one(QStringLiteral("SELECT * FROM 物品库存表 WHERE 物品编号 = ? AND 仓库 = ?"), {c, scope.warehouse});
    if (!row) {
        // In WarehouseStock scope the stock row is the goods, so without it the goods is reported
        // gone.
        if (scope.source == GoodsSource::WarehouseStock)
            throw store::RuleError(goodsGone(c));
        return picked;
    }
    if (scope.source == GoodsSource::WarehouseStock)
        picked.goods = goodsOfStockRow(*row);
    picked.hasStockRow = true;
    picked.stock = row->value(QStringLiteral("物品数量")).toDouble();
    picked.averageCost = row->value(QStringLiteral("平均成本")).toDouble();
    return picked;
}

} // namespace stock
