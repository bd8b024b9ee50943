/*
 * Fills one GridChartSpec per report, naming the amount, the ranked columns and the month source,
 * and passes it with the grid's own statement to gridCharts. The stock-in and stock-out tabs take
 * their month trend from their own monthly statements. The other tabs group the grid's rows by a
 * date column. stockReportCharts instead builds one month chart with two series from the ledger's
 * monthly rows.
 */
#include "reports/reportcharts.h"
#include "reports/gridcharts.h"
#include "reports/stockreport.h"

#include <QSqlQuery>

namespace reports {

namespace {

// The goods name serves both as the column and as the title, and is shared by four specs.
const GridChartSpec::Column kChartGoodsName{QStringLiteral("物品名称"), QStringLiteral("物品名称")};

} // namespace

QList<print::Chart> stockInCharts(store::Db &db, const Period &p, const QString &inType, const QString &supplier)
{
    // dateColumn is left empty and the monthly statement fills `months`, so gridCharts sums that
    // statement's 月份 rows.
    GridChartSpec spec{{QStringLiteral("入库金额合计"), QStringLiteral("入库金额合计")},
                       {{QStringLiteral("交货单位"), QStringLiteral("交货单位")}, kChartGoodsName},
                       {},
                       stockInByMonth(db, p, inType, supplier)};
    return gridCharts(db, stockInStatistics(p, inType, supplier), spec, p.from, p.to);
}

QList<print::Chart> stockOutCharts(store::Db &db, const Period &p, const QString &outType, const QString &receiver)
{
    // The field 领料部门 is titled 收货单位, as the grid heads it.
    GridChartSpec spec{{QStringLiteral("出库金额合计"), QStringLiteral("出库金额合计")},
                       {{QStringLiteral("领料部门"), QStringLiteral("收货单位")}, kChartGoodsName},
                       {},
                       stockOutByMonth(db, p, outType, receiver)};
    return gridCharts(db, stockOutStatistics(p, outType, receiver), spec, p.from, p.to);
}

QList<print::Chart> serviceNoteCharts(store::Db &db, const Period &p)
{
    // With 服务时间 as the date column, the month chart groups the grid's own rows.
    GridChartSpec spec{{QStringLiteral("收费金额"), QStringLiteral("收费金额")},
                       {{QStringLiteral("车牌号码"), QStringLiteral("车牌号码")}},
                       QStringLiteral("服务时间"),
                       {}};
    return gridCharts(db, serviceNoteStatistics(p), spec, p.from, p.to);
}

QList<print::Chart> settlementCharts(store::Db &db, const Period &p)
{
    GridChartSpec spec{{QStringLiteral("整单金额合计"), QStringLiteral("整单金额合计")},
                       {{QStringLiteral("托修单位"), QStringLiteral("托修单位（车主）")}},
                       QStringLiteral("完工时间"),
                       {}};
    return gridCharts(db, settlementStatistics(p), spec, p.from, p.to);
}

QList<print::Chart> transferInCharts(store::Db &db, const TransferFilter &f)
{
    // One ranked chart by goods name plus the amount by month of 入库日期.
    GridChartSpec spec{{QStringLiteral("金额合计"), QStringLiteral("金额合计")}, {kChartGoodsName}, QStringLiteral("入库日期"), {}};
    return gridCharts(db, transferInStatistics(f), spec, f.period.from, f.period.to);
}

QList<print::Chart> transferOutCharts(store::Db &db, const TransferFilter &f)
{
    GridChartSpec spec{{QStringLiteral("金额合计"), QStringLiteral("金额合计")}, {kChartGoodsName}, QStringLiteral("出库日期"), {}};
    return gridCharts(db, transferOutStatistics(f), spec, f.period.from, f.period.to);
}

QList<print::Chart> repairCharts(store::Db &db, const RepairFilter &f)
{
    // Two ranked charts, one by repair item and one by owner, each summing 工时费.
    GridChartSpec spec{{QStringLiteral("工时费"), QStringLiteral("工时费")},
                       {{QStringLiteral("维修项目"), QStringLiteral("服务项目")}, {QStringLiteral("托修单位"), QStringLiteral("托修单位")}},
                       QStringLiteral("接车时间"),
                       {}};
    return gridCharts(db, repairStatistics(db, f), spec, f.from, f.to);
}

QList<print::Chart> stockReportCharts(store::Db &db, const QDate &from, const QDate &to)
{
    // Throws RuleError when `to` is before `from`, before any statement runs.
    checkReportPeriod(from, to);
    // One statement is summed twice, once per amount column, both over the same months.
    const store::ListQuery months = stockInOutByMonth(db, from, to);
    print::Chart in = print::monthChart({}, QStringLiteral("入库金额合计"), from, to,
                                        sumsByColumn(db, months, QStringLiteral("月份"), QStringLiteral("入库金额")));
    const print::Chart out = print::monthChart({}, QStringLiteral("出库金额合计"), from, to,
                                               sumsByColumn(db, months, QStringLiteral("月份"), QStringLiteral("出库金额")));
    // Both charts are built untitled, and the combined chart's title is set here.
    in.title = QStringLiteral("出入库金额按月");
    // The out chart's first series is appended to `in`, so both amounts share one chart over the
    // period's months.
    in.series.push_back(out.series.front());
    return {in};
}

} // namespace reports
