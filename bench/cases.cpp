// What the cases share: finding their way in the loaded data set, reading results.

#include "bench/cases.h"
#include "store/querymodel.h"

#include <memory>

namespace bench {

void BenchEnv::discover(const QString &code)
{
    monthLast = data.lastDay;
    // The month queried is the calendar month holding the data set's last day.
    monthFirst = QDate(monthLast.year(), monthLast.month(), 1);
    const auto op = db.one(QStringLiteral("SELECT 操作员姓名, 所属部门, 部门编号 FROM 操作员信息表 WHERE 操作员代号 = ?"),
                           {code});
    // Throws when the operator code is missing from the data set.
    if (!op)
        throw store::DbError(QStringLiteral("the data set has no operator %1").arg(code));
    operatorCode = code;
    operatorName = op->value(0).toString();
    branchName = op->value(1).toString();
    branchCode = op->value(2).toString();
    // Plate of the lowest-numbered repair order received between the month's first day and five
    // days before its last, whose settlement was completed by the month's end.
    plateInMonth = db.scalar(QStringLiteral("SELECT o.车牌号码 FROM 托修单主表 o JOIN 结算单主表 s ON s.托修单编号 = o.托修单编号 "
                                            "WHERE o.接车时间 >= ? AND o.接车时间 <= ? AND s.完工时间 <= ? ORDER BY o.托修单编号 LIMIT 1"),
                             {monthFirst, monthLast.addDays(-5), monthLast})
                       .toString();
}

void showGrids(store::Db &db, const std::vector<GridStatement> &grids)
{
    // Each model is held by a unique_ptr, so the raw pointers in runs stay valid while the vectors
    // grow and until every model is read.
    std::vector<std::unique_ptr<store::QueryModel>> models;
    std::vector<store::QueryModel::Run> runs;
    for (const GridStatement &g : grids) {
        models.push_back(std::make_unique<store::QueryModel>(db));
        runs.push_back({models.back().get(), g.q.sql, g.q.params, g.sums, g.q.sumsSql});
    }
    store::QueryModel::runTogether(runs);
    for (size_t i = 0; i < grids.size(); ++i) {
        store::QueryModel &model = *models[i];
        // Asking for every cell's data is what makes each model take its rows in.
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                (void)model.index(r, c).data();
        (void)model.totals(grids[i].sums);
    }
}

int readAll(QSqlQuery &q)
{
    int rows = 0;
    // Each value is fetched and dropped; only the number of rows is returned.
    while (q.next()) {
        const int n = q.record().count();
        for (int i = 0; i < n; ++i)
            (void)q.value(i);
        ++rows;
    }
    return rows;
}

} // namespace bench
