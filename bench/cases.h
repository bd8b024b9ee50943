#pragma once
// The bench cases, grouped by the subsystem whose services they time.

#include "bench/datagen.h"
#include "bench/harness.h"
#include "store/db.h"
#include "store/listquery.h"

#include <QStringList>
#include <vector>

namespace bench {

// What the cases need to know about the loaded data set (found by looking, so a cached
// data set works as well as a fresh one).
struct BenchEnv {
    store::Db &db;
    DataSetOptions data;
    int reps = 200;                 // repetitions of a quick case; slow ones take fewer
    QDate monthFirst, monthLast;    // the month the queries ask for: the last one of the data
    QString branchCode, branchName; // the branch the bench operator works in
    QString operatorCode, operatorName;
    QString plateInMonth;           // a vehicle with repair orders and settlements in that month

    explicit BenchEnv(store::Db &database) : db(database) {}
    // Finds the month, the operator's branch and the plate; another operator than the bench's
    // works in that operator's branch (a workstation of bench/stations.cpp).
    void discover(const QString &operatorCode = kBenchOperatorCode);
};

std::vector<Case> shellCases(BenchEnv &env);
std::vector<Case> stockCases(BenchEnv &env);
std::vector<Case> stockOutCases(BenchEnv &env);
std::vector<Case> stockTakeCases(BenchEnv &env);
std::vector<Case> workshopCases(BenchEnv &env);
std::vector<Case> adminCases(BenchEnv &env);
std::vector<Case> customerCases(BenchEnv &env);
std::vector<Case> cardCases(BenchEnv &env);
std::vector<Case> goodsImportCases(BenchEnv &env);
std::vector<Case> customerImportCases(BenchEnv &env);
std::vector<Case> reportCases(BenchEnv &env);
std::vector<Case> feesCases(BenchEnv &env);
std::vector<Case> extrasCases(BenchEnv &env);
std::vector<Case> boardCases(BenchEnv &env);
std::vector<Case> pgperfCases(BenchEnv &env);
std::vector<Case> searchCases(BenchEnv &env);
std::vector<Case> formCases(BenchEnv &env);

// Reads every column of every row, the way a grid model takes a result in.
int readAll(QSqlQuery &q);

// A grid's statement and the fields its footer sums.
struct GridStatement {
    store::ListQuery q;
    QStringList sums;
};
// What a form's grids do with their statements (shell::DataGrid::showQueries): run together,
// each one's first screen of cells read and its footer's count and sums taken.
void showGrids(store::Db &db, const std::vector<GridStatement> &grids);

} // namespace bench
