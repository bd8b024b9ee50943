#include "customers/consumption.h"
#include "store/lettercase.h"

namespace customers {

std::optional<store::ListQuery> consumptionQuery(store::Db &, ConsumptionBy by, const QString &text,
                                                 const QDate &from, const QDate &to)
{
    const QString period = QStringLiteral("消费时间 >= ? AND 消费时间 < ?");
    const QVariantList dates{from, to.addDays(1)};
    const QString select = QStringLiteral("SELECT * FROM 客户消费表 WHERE ");
    if (text.isEmpty())
        return store::ListQuery{select + period + QStringLiteral(" ORDER BY 流水号"), dates};
    QString condition;
    QString order = QStringLiteral(" ORDER BY 流水号");
    switch (by) {
    case ConsumptionBy::None:
        return std::nullopt;
    case ConsumptionBy::Name:
        condition = QStringLiteral("客户姓名 = ?");
        break;
    case ConsumptionBy::Plate:
        condition = store::plateMatches(QStringLiteral("车牌号码"));
        break;
    case ConsumptionBy::Department:
        condition = QStringLiteral("服务部门 = ?");
        order = QStringLiteral(" ORDER BY 消费类型, 流水号");
        break;
    }
    return store::ListQuery{select + condition + QStringLiteral(" AND ") + period + order,
                            QVariantList{text} + dates};
}

print::Report TPrintForm6::layout()
{
    using namespace print;
    Report r;
    r.name = QStringLiteral("客户消费信息清单");
    r.page = PageSetup::a4Portrait();
    r.printWhenEmpty = false;
    r.title.label({0, 0, 190, 12}, QStringLiteral("客户消费信息清单"), {.pt = 18, .bold = true, .align = Align::Center});
    addTable(r, {{QStringLiteral("车牌号码"), QStringLiteral("车牌号码"), 30},
                 {QStringLiteral("客户名称"), QStringLiteral("客户姓名"), 36},
                 {QStringLiteral("消费类型"), QStringLiteral("消费类型"), 30},
                 {QStringLiteral("消费时间"), QStringLiteral("消费时间"), 28, QStringLiteral("YYYY-MM-DD"), Align::Center},
                 {QStringLiteral("服务部门"), QStringLiteral("服务部门"), 40},
                 {QStringLiteral("消费金额"), QStringLiteral("收费金额"), 26, QStringLiteral("##0.00"), Align::Right}});
    r.pageFooter.label({0, 0, 190, 5}, QStringLiteral("第{page}页"), {.pt = 9, .align = Align::Center});
    return r;
}

} // namespace customers
