#pragma once
// The stock note queries: saved notes of a date range, or those whose one chosen column
// equals the criterion text. A query kind names its header table, its number and date
// columns and its criteria (the radio buttons of the form): each criterion is a column of
// the table's own, taken only from this list, compared with the text as typed (a bound
// value: a quote or a % is just a character), with or without the dates. A kind may also
// hold back headers that are not notes yet (a gain/loss note begun on a workstation).
//
//   const auto q = stock::criterionQuery(stock::stockOutQueryKind(), "出库类型", "领用出库", from, to);
//   if (q) grid->showQuery(db, q->sql, q->params);

#include "store/db.h"
#include "store/listquery.h"

#include <QDate>
#include <QList>
#include <optional>

namespace stock {

struct NoteCriterion {
    QString radio;          // the radio button's caption: "实际单号", "收货单位", ...
    QString column;         // the header column it compares
    bool withDates = true;  // false: the whole table (a number finds its note whatever its date)
};

struct StockNoteQueryKind {
    QString table;          // 入库单主表
    QString numberColumn;   // 入库单编号: the order and what a row opens
    QString dateColumn;     // 入库日期
    QList<NoteCriterion> criteria;
    QString typeRadio;      // the criterion whose selection fills the box with every type
    QString typeFill;       // "外购入库  调拨入库  入库退出"
    QString savedCondition; // what every listed header meets (empty: any header)
};

// Stock-in and stock-out notes: only saved ones (dated); a header reserved by a note in
// progress, or left by a workstation that went down, is no note to find by its number.
const StockNoteQueryKind &stockInQueryKind();
const StockNoteQueryKind &stockOutQueryKind();
// The gain/loss notes: only saved ones (盘损状态 and 仓库 filled); a header reserved by a note
// in progress or left by an abandoned one is no note to find.
const StockNoteQueryKind &checkQueryKind();

// The days before today the "开始时间" box starts at.
inline constexpr int kStockQueryFromDays = 5;

// The notes dated from..to, in number order.
store::ListQuery dateRangeQuery(const StockNoteQueryKind &kind, const QDate &from, const QDate &to);
// "查询": a blank text gives dateRangeQuery(); otherwise the selected criterion's statement,
// nothing when no criterion is selected (the list stays as it is). store::RuleError for a
// criterion that is not the kind's.
std::optional<store::ListQuery> criterionQuery(const StockNoteQueryKind &kind, const QString &radio, const QString &text,
                                               const QDate &from, const QDate &to);

// A saved note's header row by column name (dates as dates); nothing when there is none.
std::optional<QVariantMap> stockNoteHeader(store::Db &db, const StockNoteQueryKind &kind, const QString &number);

// What a query shows at once, for timing without a window: the rows of the first screen
// and the row count of the footer.
struct StockQueryScreen {
    int rowsShown = 0;
    qint64 rows = 0;
};
StockQueryScreen runStockNoteQuery(store::Db &db, const store::ListQuery &query);

} // namespace stock
