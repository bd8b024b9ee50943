// Customer import: 20,000 customers and their vehicles from one workbook, from the file
// chosen to the commit (reading, checking, saving with the search keys).

#include "bench/cases.h"
#include "customers/customerimport.h"
#include "shell/core/workbook.h"
#include "store/db.h"

#include <QSqlQuery>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <xlsxwriter.h>

namespace bench {

namespace {

// The sheet's data row count; in the program run, a preview of any other size is an error.
constexpr int kCustomerRows = 20000;

// State shared by the rounds of the import case. The temporary directory holds each round's
// workbook until the state is destroyed, and run, taken from the clock, keeps plates apart from
// earlier runs on the same data set.
struct CustomerImportState {
    QTemporaryDir dir;
    // Plates new to a data set that earlier runs imported into too.
    qint64 run = QDateTime::currentSecsSinceEpoch() % 1000000;
    int round = 0;
    QString file;       // this round's workbook
};

// Writes this round's sheet, new plates every round (untimed).
void prepareCustomerSheet(CustomerImportState &st)
{
    // round rises before the file is named, so each prepare writes a new file with new plates.
    ++st.round;
    st.file = st.dir.filePath(QStringLiteral("customers-%1.xlsx").arg(st.round));
    lxw_workbook_options options = {};
    // libxlsxwriter's constant-memory mode needs rows written in ascending order, which the title
    // row followed by the data loop keeps.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(st.file).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    const QStringList titles = customers::customerImportTitles();
    for (int c = 0; c < titles.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c].toUtf8().constData(), nullptr);
    static const char *const owners[] = {"王建国", "李秀英", "张伟", "陈静", "刘洋", "深圳市顺达物流有限公司"};
    for (int r = 1; r <= kCustomerRows; ++r) {
        // Plates join run, round and the zero-padded row: run 123456, round 2, row 7 gives
        // 导123456-2B00007, so plates are unique across the rounds of a run.
        const QByteArray plate = QStringLiteral("导%1-%2B%3").arg(st.run).arg(st.round).arg(r, 5, 10, QLatin1Char('0')).toUtf8();
        const QByteArray mobile = QStringLiteral("139%1").arg(r, 8, 10, QLatin1Char('0')).toUtf8();
        worksheet_write_string(sheet, lxw_row_t(r), customers::ImportPlate, plate.constData(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), customers::ImportOwner, owners[r % 6], nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), customers::ImportMobile, mobile.constData(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), customers::ImportAddress, "深圳市福田区深南大道1001号", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), customers::ImportModel, "大众朗逸", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), customers::ImportVin, "LFV2A21K5A4000001", nullptr);
        // The modulo binds before the addition: row 20000 gives 140000 % 150000 + 1000 = 141000.
        worksheet_write_number(sheet, lxw_row_t(r), customers::ImportMileage, 1000 + r * 7 % 150000, nullptr);
        // Two due dates: one a date cell, one written as text.
        worksheet_write_number(sheet, lxw_row_t(r), customers::ImportAnnualCheck, 46023 + r % 365, dateFormat);
        worksheet_write_string(sheet, lxw_row_t(r), customers::ImportInsuranceDue, "2026/9/1", nullptr);
    }
    // Closing writes the file to disk; the timed run reads it afterwards.
    workbook_close(book);
}

// The same rows written by hand: read, then one transaction of prepared inserts (no checks,
// no search keys).
void floorCustomerImport(store::Db &db, const CustomerImportState &st)
{
    // The same read as the program side, with the import column count and default options.
    const shell::WorkbookRead read = shell::readWorkbook(st.file, {customers::ImportColumnCount, {}});
    store::Transaction tx(db);
    QSqlQuery &insert = db.prepared(QStringLiteral(
        "INSERT INTO 客户信息表 (车牌号码, 客户姓名, 手机号码, 地址, 车型, 车架码, 里程数, 年审时间, 购保险时间, 建档时间, "
        "建档部门) VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
    const QDate today = QDate::currentDate();
    for (const shell::WorkbookRow &row : read.rows) {
        // Row numbers are 1-based and row 1 holds the titles, so data starts at 2.
        if (row.number < 2)
            continue;
        // Cells are bound straight from the read: mileage is truncated to int, the annual-check
        // serial is counted in days from the spreadsheet day-zero epoch in the code, and the
        // insurance due is bound as a fixed date instead of being parsed from its text cell.
        db.run(insert, {row.cell(customers::ImportPlate).text, row.cell(customers::ImportOwner).text,
                        row.cell(customers::ImportMobile).text, row.cell(customers::ImportAddress).text,
                        row.cell(customers::ImportModel).text, row.cell(customers::ImportVin).text,
                        int(row.cell(customers::ImportMileage).number),
                        QDate(1899, 12, 30).addDays(qint64(row.cell(customers::ImportAnnualCheck).number)),
                        QDate(2026, 9, 1), today, QStringLiteral("bench")});
    }
    tx.commit();
}

} // namespace

// One save case timed three times. On either side, each repetition writes its own sheet untimed in
// prepare.
std::vector<Case> customerImportCases(BenchEnv &env)
{
    auto st = std::make_shared<CustomerImportState>();
    Case c;
    c.name = QStringLiteral("customer_import_20000");
    c.label = QStringLiteral("customer import, 20,000 rows in one sheet");
    c.kind = CaseKind::Save;
    c.reps = 3;
    c.note = QStringLiteral("target: under 5 s on SQLite from the file chosen to the commit (reading, checking, saving "
                            "in one transaction with the search keys); the 50 ms interactive target does not apply");
    c.program.prepare = [st] { prepareCustomerSheet(*st); };
    c.program.run = [&env, st] {
        // Read, preview with its checks, then save. A read error, any problem row or a row count
        // other than kCustomerRows stops the run with an exception.
        const shell::WorkbookRead read = shell::readWorkbook(st->file, {customers::ImportColumnCount, {}});
        if (!read.ok())
            throw std::runtime_error(read.error.toStdString());
        const customers::CustomerImportPreview preview = customers::previewCustomerImport(env.db, read.rows);
        if (preview.problems() > 0 || preview.rows.size() != kCustomerRows)
            throw std::runtime_error(preview.rows.first().problem.toStdString());
        // Saves the previewed rows under the department name "bench", dated today.
        customers::saveCustomerImport(env.db, preview.rows, QStringLiteral("bench"), QDate::currentDate());
    };
    c.floor.prepare = [st] { prepareCustomerSheet(*st); };
    c.floor.run = [&env, st] { floorCustomerImport(env.db, *st); };
    return {c};
}

} // namespace bench
