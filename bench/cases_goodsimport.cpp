// Goods import: 20,000 goods with their opening stock, as sheets of at most 9,999 rows (a
// category's codes stop at 9999) into new categories, from the file chosen to the commit.

#include "bench/cases.h"
#include "shell/core/workbook.h"
#include "stock/categoryservice.h"
#include "stock/goodsimport/goodsimportservice.h"
#include "store/money.h"
#include "store/rowinsert.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <xlsxwriter.h>

namespace bench {

namespace {

// 20,000 rows split at 9,999 per sheet make three sheets: 9,999, 9,999 and the remaining 2 rows.
constexpr int kRows = 20000;
constexpr int kPerSheet = 9999;

// Shared through a shared_ptr by the prepare and run lambdas of both sides of the case. files and
// categories are parallel: entry i of one belongs to entry i of the other. round grows on every
// prepare, so names, categories and bar codes are new each time.
struct ImportState {
    QTemporaryDir dir;
    // Starts at 0 and prepareRound increments it before first use, so the first round is 1.
    int round = 0;
    QStringList files;           // this round's workbooks
    QStringList categories;      // and their new categories
    QString warehouse;
};

// Writes this round's sheets and adds their categories (untimed).
void prepareRound(store::Db &db, ImportState &st)
{
    // A kept data set holds the categories of earlier runs: their names are not taken again.
    do
        ++st.round;
    while (stock::categoryByName(db, QStringLiteral("导入%1-0").arg(st.round)));
    // Only the lists are reset; earlier rounds' workbooks stay in dir until the temporary
    // directory goes away with the state.
    st.files.clear();
    st.categories.clear();
    int written = 0;
    // The outer loop has no bound of its own: the inner loop advances written, and a new sheet is
    // started only while rows remain.
    for (int sheetNo = 0; written < kRows; ++sheetNo) {
        const QString category = QStringLiteral("导入%1-%2").arg(st.round).arg(sheetNo);
        stock::addCategory(db, category, QStringLiteral("bench"));
        const QString path = st.dir.filePath(QStringLiteral("r%1-%2.xlsx").arg(st.round).arg(sheetNo));
        // libxlsxwriter's constant-memory mode streams each row as it is written, so rows must
        // come in ascending order: the title row 0 first, then 1 onward, as below.
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        // The header row takes the import's own titles, one per column from column 0.
        const QStringList titles = stock::goodsImportTitles();
        for (int c = 0; c < titles.size(); ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c].toUtf8().constData(), nullptr);
        // For the third sheet written is 19,998, so rows = min(9999, 2) = 2.
        const int rows = qMin(kPerSheet, kRows - written);
        for (int r = 1; r <= rows; ++r, ++written) {
            // written runs across all sheets of the round, so names such as round 3, row 10,005
            // stay unique within and across rounds.
            const QByteArray name = QStringLiteral("批量导入物品 %1-%2").arg(st.round).arg(written).toUtf8();
            worksheet_write_string(sheet, lxw_row_t(r), 0, name.constData(), nullptr);
            worksheet_write_string(sheet, lxw_row_t(r), 1, "4L", nullptr);
            worksheet_write_string(sheet, lxw_row_t(r), 2, "桶", nullptr);
            // Quantity cycles 1 to 50; cost runs from 10.0 to 10 + 996/10 = 109.6 and wraps every
            // 997 rows.
            worksheet_write_number(sheet, lxw_row_t(r), 3, 1 + written % 50, nullptr);
            worksheet_write_number(sheet, lxw_row_t(r), 4, 10 + (written % 997) / 10.0, nullptr);
            // Columns 5 and 6 are read back as the upper and lower stock limits, 100 and 1.
            worksheet_write_number(sheet, lxw_row_t(r), 5, 100, nullptr);
            worksheet_write_number(sheet, lxw_row_t(r), 6, 1, nullptr);
            // Round padded to 3 digits and row to 8, e.g. round 2, row 15 gives B00200000015.
            const QByteArray barcode = QStringLiteral("B%1%2").arg(st.round, 3, 10, QLatin1Char('0')).arg(written, 8, 10, QLatin1Char('0')).toUtf8();
            worksheet_write_string(sheet, lxw_row_t(r), 7, barcode.constData(), nullptr);
        }
        // The path is recorded only after the workbook is closed and written out.
        workbook_close(book);
        st.files.append(path);
        st.categories.append(category);
    }
}

// The same rows written by hand: read, then one transaction of multi-row inserts (arrays on
// PostgreSQL), as the program writes them.
void floorImport(store::Db &db, const ImportState &st)
{
    // The names' order must match the order of the values appended for each row below.
    static const QStringList goodsColumns = QStringLiteral("物品编号,物品名称,物品规格,物品类别,物品单位,品牌,参考进货价,参考销售价,最低销售价,"
                                                           "最高库存限额,最低库存限额,条形码").split(QLatin1Char(','));
    static const QStringList stockColumns = QStringLiteral("物品编号,仓库,物品名称,物品类型,物品规格,品牌,物品单位,条形码,建议销售价,最低销售价,"
                                                           "最高库存限额,最低库存限额,物品数量,总成本,平均成本,最后修改人").split(QLatin1Char(','));
    // One transaction for every sheet, committed only after all three are written.
    store::Transaction tx(db);
    for (int i = 0; i < st.files.size(); ++i) {
        const shell::WorkbookRead read = shell::readWorkbook(st.files[i], {8, {}});
        // Dereferenced without a check; prepareRound added this category before the run.
        const auto category = stock::categoryByName(db, st.categories[i]);
        int sequence = 0;
        QList<QVariantList> goods, stock;
        for (const shell::WorkbookRow &row : read.rows) {
            // Row numbers count from 1, so this skips the title row written at index 0.
            if (row.number < 2)
                continue;
            // Category code plus a 4-digit sequence, e.g. the first row gets code + "0001"; the
            // 9,999-row cap keeps it at 4 digits.
            const QString code = category->code + QStringLiteral("%1").arg(++sequence, 4, 10, QLatin1Char('0'));
            const double quantity = row.cell(3).number, cost = row.cell(4).number;
            // One converted cost stands in for every reference price of the goods row.
            const QVariant price = store::Money::fromDouble(cost).toVariant();
            goods.append({code, row.cell(0).text, row.cell(1).text, category->name, row.cell(2).text, QString(), price, price,
                          price, row.cell(5).number, row.cell(6).number, row.cell(7).text});
            // Total cost is cost × quantity converted to Money, while the average cost is kept as
            // the plain double.
            stock.append({code, st.warehouse, row.cell(0).text, category->name, row.cell(1).text, QString(), row.cell(2).text,
                          row.cell(7).text, price, price, row.cell(5).number, row.cell(6).number, quantity,
                          store::Money::fromDouble(cost * quantity).toVariant(), cost, QStringLiteral("bench")});
        }
        store::insertRows(db, QStringLiteral("物品信息表"), goodsColumns, goods);
        store::insertRows(db, QStringLiteral("物品库存表"), stockColumns, stock);
        // Stores the sheet's last sequence as 4-digit text: "9999" for a full sheet, "0002" for
        // the last one.
        db.execWrite(QStringLiteral("UPDATE 物品类别 SET 最后编号 = ? WHERE 物品类别编号 = ?"),
                     {QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0')), category->code});
    }
    tx.commit();
}

} // namespace

// One Save case; its state lives in the shared ImportState captured by all four lambdas.
std::vector<Case> goodsImportCases(BenchEnv &env)
{
    auto st = std::make_shared<ImportState>();
    st->warehouse = env.branchName;
    Case c;
    c.name = QStringLiteral("goods_import_20000");
    c.label = QStringLiteral("goods import, 20,000 rows in 3 sheets");
    c.kind = CaseKind::Save;
    c.reps = 3;
    c.note = QStringLiteral("target: under 5 s on SQLite from the file chosen to the commit (reading, checking, saving); "
                            "the 50 ms interactive target does not apply");
    // Program and floor each prepare their own round untimed, so neither reuses the other's
    // categories.
    c.program.prepare = [&env, st] { prepareRound(env.db, *st); };
    c.program.run = [&env, st] {
        for (int i = 0; i < st->files.size(); ++i) {
            const shell::WorkbookRead read = shell::readWorkbook(st->files[i], {8, {}});
            // A failed read or any flagged row stops the case instead of timing a partial import.
            if (!read.ok())
                throw std::runtime_error(read.error.toStdString());
            const stock::ImportTarget target{st->categories[i], st->warehouse};
            const stock::ImportPreview preview = stock::previewGoodsImport(env.db, target, read.rows);
            if (preview.problems() > 0)
                throw std::runtime_error(preview.rows.first().problem.toStdString());
            // Each sheet is saved into its own category and the environment's branch warehouse.
            stock::saveGoodsImport(env.db, target, preview.rows, QStringLiteral("bench"));
        }
    };
    c.floor.prepare = [&env, st] { prepareRound(env.db, *st); };
    c.floor.run = [&env, st] { floorImport(env.db, *st); };
    return {c};
}

} // namespace bench
