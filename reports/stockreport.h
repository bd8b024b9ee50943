#pragma once
// "物品出入库报表": per stock row (goods code in a warehouse) the sums of the ledger rows
// in the period and after it, and from them and today's stock the opening and closing
// quantity and value:
//
//   期初数量 = 当前库存数量 + 出库量差额 + 出库量合计 − 入库量合计 − 入库量差额
//   期初金额 = 当前库存金额 + 出库金额差额 + 出库金额合计 − 入库金额合计 − 入库金额差额
//   当时库存 = 当前库存数量 + 出库量差额 − 入库量差额
//   当时金额 = 当前库存金额 + 出库金额差额 − 入库金额差额
//
// The 差额 sums take every ledger row dated after the end date, also those dated after
// today (they are in today's stock already). Amounts are exact; the result belongs to
// the run that made it (nothing is written), so workstations never see each other's.
//
// By default the sums come from the ledger's month-end running totals
// (store/ledgertotals.h) and the ledger rows of the partial months at the period's two
// ends; LedgerScan sums the ledger rows themselves (the same figures, slower on long
// histories).

#include "store/db.h"
#include "store/listquery.h"
#include "store/money.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace store { class ResultModel; }

namespace reports {

struct InOut {
    double inQuantity = 0;
    store::Money inAmount;
    double outQuantity = 0;
    store::Money outAmount;
};

struct StockReportRow {
    QString code, name, unit, specs, warehouse;
    double currentQuantity = 0;     // 物品数量 today
    store::Money currentAmount;     // 总成本 today
    double averageCost = 0;
    InOut period;                   // 入库量合计 ...
    InOut after;                    // 入库量差额 ...

    double openingQuantity() const;
    store::Money openingAmount() const;
    double closingQuantity() const;
    store::Money closingAmount() const;
    // By the field names of the grid and the printed report.
    QVariant field(const QString &name) const;
};

struct StockReport {
    QDate from, to;
    std::vector<StockReportRow> rows;   // by warehouse, then goods code
    store::Money openingAmount, inAmount, outAmount, closingAmount;
};

enum class ReportPath { MonthTotals, LedgerScan };

// Refuses (store::RuleError on "结束时间") an end date before the start date.
void checkReportPeriod(const QDate &from, const QDate &to);

// The planner settings the report's statement runs under on a PostgreSQL server of the given
// server_version_num: memoize is turned off where the server has it (PostgreSQL 14 and newer);
// older supported servers (store::kOldestPostgresVersion on) have nothing to turn off.
QStringList stockReportPlannerSettings(int serverVersionNum);

StockReport stockInOutReport(store::Db &db, const QDate &from, const QDate &to,
                             ReportPath path = ReportPath::MonthTotals);

// The ledger rows the report sums for its period, each with its month: 月份 ("YYYY-MM"),
// 入库金额, 出库金额, for the report's chart. Summed over all months they are the report's
// inAmount and outAmount (the rows of its stock rows, dated in the period).
store::ListQuery stockInOutByMonth(const store::Db &db, const QDate &from, const QDate &to);

// The report's rows for a grid or a printed report.
class StockReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StockReportModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    static QStringList fields();
    void setReport(StockReport report);
    const StockReport &report() const { return m_report; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    StockReport m_report;
};

// "物品出入库分类汇总表": per goods and warehouse that moved in the period, the quantity and
// amount of each kind of movement (统计标志), beside today's stock row (物品数量, 总成本).
// Gain and loss have no column. By default from the ledger's running totals per kind
// (store/ledgertotals.h: two look-ups per goods and warehouse, the names the goods
// record's), a period of a month or less grouped from its ledger rows (the names the
// goods record's too); LedgerScan groups the period's ledger rows (the same figures; the
// names the latest on those rows).
store::ListQuery classifiedSummary(const store::Db &db, const QDate &from, const QDate &to,
                                   ReportPath path = ReportPath::MonthTotals);
// Runs it into the model, whole (amounts as exact Money): the form's footers and export
// read the loaded rows, so the statement runs once. Refuses an end before the start.
void loadClassifiedSummary(store::Db &db, store::ResultModel &into, const QDate &from, const QDate &to,
                           ReportPath path = ReportPath::MonthTotals);

// The kinds of the classified summary: 统计标志, quantity field, amount field, the titles.
struct SummaryKind {
    QString flag, quantityField, amountField, quantityTitle, amountTitle;
    bool in;
};
const std::vector<SummaryKind> &summaryKinds();

} // namespace reports
