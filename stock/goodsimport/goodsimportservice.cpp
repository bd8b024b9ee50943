/*
 * Checks and saves goods read from a workbook into one category with opening stock in one
 * warehouse. previewGoodsImport reads each non-skipped sheet row into an ImportRow and collects
 * its problems: cell errors, field checks, repeats within the sheet, and names or barcodes already
 * in 物品信息表. Only rows without problems get a provisional code. saveGoodsImport hands
 * shell::saveImport three steps. begin locks the category row, repeats the sheet and catalogue
 * checks, and throws a row refusal at the first clash. write inserts goods, search keys and stock
 * rows a chunk at a time, drawing fresh codes. finish stores the last sequence back in 物品类别.
 */
#include "stock/goodsimport/goodsimportservice.h"
#include "store/searchkeys.h"
#include "stock/categoryservice.h"
#include "stock/goodsservice.h"
#include "stock/stockrules.h"
#include "store/ruleerror.h"
#include "store/rowinsert.h"

#include <QSet>
#include <optional>
#include <cmath>

using store::Db;
using store::Money;

namespace stock {

namespace {

// Workbook column indexes, in goodsImportTitles' order; they also index labels().
enum Column { Name, Specs, Unit, Quantity, Cost, Upper, Lower, Barcode };

// How the problems name a column.
const QStringList &labels()
{
    // Same order as goodsImportTitles; only the first entry is worded differently, so problems
    // name it just 物品名称.
    static const QStringList l = {QStringLiteral("物品名称"), QStringLiteral("包装规格"), QStringLiteral("单位"),
                                  QStringLiteral("库存数量"), QStringLiteral("单价"), QStringLiteral("最高库存限额"),
                                  QStringLiteral("最低库存限额"), QStringLiteral("条形码")};
    return l;
}

// A money column holds up to 922 337 203 685 477.5807; keep well inside it.
constexpr double kMoneyLimit = 9e14;

const QString kCancelledCheck = QStringLiteral("已取消导入,没有读入任何资料。");

// Rounds half away from zero. For example, rounded(12.34567, 3) uses f = 1000: round(12345.67) =
// 12346, and 12346 / 1000 = 12.346.
double rounded(double value, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::round(value * f) / f;
}

// The checks of one row on its own (not against other rows or the catalogue).
QStringList fieldProblems(const ImportRow &r)
{
    QStringList problems;
    if (r.name.isEmpty())
        problems.append(QStringLiteral("请输入物品名称,物品名称不能为空!"));
    if (r.quantity < 0)
        problems.append(QStringLiteral("库存数量不能小于0,请在电子表格中改正!"));
    if (r.cost < 0)
        problems.append(QStringLiteral("单价不能小于0,请在电子表格中改正!"));
    // Using fabs also catches large negative values. The product catches rows whose cost alone
    // fits: cost 1e6 times quantity 1e9 is 1e15, which is at least 9e14 and so is flagged.
    if (std::fabs(r.cost) >= kMoneyLimit || std::fabs(r.cost * r.quantity) >= kMoneyLimit)
        problems.append(QStringLiteral("单价乘以库存数量超出了金额的范围,请在电子表格中改正!"));
    if (limitsReversed(r.upperLimit, r.lowerLimit))
        problems.append(QStringLiteral("最低库存限额大于最高库存限额这是不正确,请重新输入!"));
    try {
        // A width refusal becomes one more problem of the row instead of stopping the preview.
        store::requireColumnWidths(QStringLiteral("物品信息表"),
                                   {QStringLiteral("物品名称"), QStringLiteral("物品规格"), QStringLiteral("物品单位"),
                                    QStringLiteral("条形码")},
                                   {r.name, r.specs, r.unit, r.barcode}, {{QStringLiteral("物品名称"), QStringLiteral("物品全称")}});
    } catch (const store::RuleError &e) {
        problems.append(e.message());
    }
    return problems;
}

QString nameInCatalogue(const QString &name)
{
    return QStringLiteral("导入的Excel表中名称:=%1 的物品已存在于物品资料表中,不能导入!").arg(name);
}

const QString kBarcodeInCatalogue = QStringLiteral("资料表内已存在该相同条形码或编码的物品，条形码或编码不能重复!");

// Returns only those of `values` that already appear in `column` of 物品信息表.
QSet<QString> inCatalogue(Db &db, const QString &column, const QStringList &values)
{
    return shell::valuesInTable(db, QStringLiteral("物品信息表"), column, values);
}

// The sequences of a category's codes any table keeping goods codes holds: the catalogue,
// a stock row left behind by a goods removed outside the program, a deleted goods' ledger.
QSet<int> usedSequences(Db &db, const QString &categoryCode)
{
    QSet<int> used;
    const QString prefix = categoryCode.trimmed();
    // Compares as strings. With prefix "01" the range is "010000" to "019999". That range also
    // takes in "0101234", which is then dropped by the length check below, while "010123" gives
    // sequence 123.
    const QString low = prefix + QStringLiteral("0000"), high = prefix + QStringLiteral("9999");
    QStringList selects;
    QVariantList params;
    for (const QString &table : goodsCodeHolders()) {
        // One SELECT per table, joined with UNION; each adds its low and high parameters in the
        // same order as its placeholders.
        selects << QStringLiteral("SELECT DISTINCT 物品编号 FROM %1 WHERE 物品编号 >= ? AND 物品编号 <= ?").arg(table);
        params << low << high;
    }
    QSqlQuery q = db.exec(selects.join(QStringLiteral(" UNION ")), params);
    while (q.next()) {
        const QString code = q.value(0).toString().trimmed();
        bool ok = false;
        const int sequence = code.mid(prefix.size()).toInt(&ok);
        if (code.size() == prefix.size() + 4 && ok)
            used.insert(sequence);
    }
    return used;
}

// Hands out a category's codes after its 最后编号, passing over those in use.
class CodeSource {
public:
    CodeSource(Db &db, const Category &category) : m_category(category), m_used(usedSequences(db, category.code))
    {
        const QString last = category.lastSequence.trimmed();
        // ok starts true only for an empty value, so an empty 最后编号 means 0. A value such as "12a",
        // or a negative number, throws instead.
        bool ok = last.isEmpty();
        m_last = last.isEmpty() ? 0 : last.toInt(&ok);
        if (!ok || m_last < 0)
            throw store::RuleError(QStringLiteral("物品类别\"%1\"的最后编号\"%2\"不是数字,无法生成物品编号!").arg(category.name, last));
    }
    // The next code; empty once 9999 is used.
    QString next()
    {
        // Always advances at least once, then skips used sequences. For example, with last 5 and
        // {6, 7} used, the next code is the prefix plus "0008". Past 9999 every later call keeps
        // returning empty.
        do
            ++m_last;
        while (m_last <= 9999 && m_used.contains(m_last));
        if (m_last > 9999)
            return {};
        return m_category.code.trimmed() + sequence();
    }
    // Capped at 9999, so after the codes run out this still gives a four-digit sequence to store.
    QString sequence() const { return QStringLiteral("%1").arg(qMin(m_last, 9999), 4, 10, QLatin1Char('0')); }
    QString usedUp() const
    {
        return QStringLiteral("物品类别\"%1\"的物品编号已用完(最多9999个),不能再新增物品!").arg(m_category.name);
    }

private:
    Category m_category;
    QSet<int> m_used;
    int m_last = 0;
};

Category requireCategory(Db &db, const QString &name, bool lock)
{
    // With `lock`, the dialect's row-lock clause is appended, so the row stays locked until the
    // transaction ends.
    const auto r = db.one(QStringLiteral("SELECT 物品类别编号, 物品类别, 最后编号 FROM 物品类别 WHERE 物品类别 = ? "
                                         "ORDER BY 物品类别编号%1").arg(lock ? db.forUpdate() : QString()),
                          {name.trimmed()});
    // A blank name is refused even if a row with that name exists.
    if (!r || name.trimmed().isEmpty())
        throw store::RuleError(QStringLiteral("没有找到您所选择的物品类别,请重新双击选择物品类别!"), QStringLiteral("物品类别"));
    // The code is trimmed here; the last sequence is kept raw and trimmed by CodeSource.
    return {r->value(0).toString().trimmed(), r->value(1).toString(), r->value(2).toString()};
}

void requireTarget(const ImportTarget &target)
{
    if (target.category.trimmed().isEmpty() || target.warehouse.trimmed().isEmpty())
        throw store::RuleError(QStringLiteral("请先双击选择物品类别和所在仓库.再导入仓库物品资料!"), QStringLiteral("物品类别"));
}

} // namespace

QStringList goodsImportTitles()
{
    return {QStringLiteral("物品名称及规格(物品全称)"), QStringLiteral("包装规格"), QStringLiteral("单位"),
            QStringLiteral("库存数量"), QStringLiteral("单价"), QStringLiteral("最高库存限额"),
            QStringLiteral("最低库存限额"), QStringLiteral("条形码")};
}

ImportPreview previewGoodsImport(Db &db, const ImportTarget &target, const QList<shell::WorkbookRow> &sheet,
                                 const ImportProgress &progress)
{
    requireTarget(target);
    const Category category = requireCategory(db, target.category, false);
    // Two steps per sheet row: one in the reading pass and one in the coding pass.
    shell::ImportSteps steps(progress, int(sheet.size()) * 2, kCancelledCheck);
    const shell::SheetColumns columns(labels());

    ImportPreview preview;
    QList<QStringList> problems;
    for (const shell::WorkbookRow &source : sheet) {
        steps.step();
        // A skipped row adds nothing to either list, so preview.rows and problems stay
        // index-aligned.
        if (columns.skipped(source))
            continue;   // the titles, and a row of the used range that holds nothing (it takes no code)
        ImportRow r;
        QStringList p = columns.cellProblems(source);
        r.sheetRow = source.number;
        r.name = columns.text(source.cell(Name));
        r.specs = columns.text(source.cell(Specs));
        r.unit = columns.text(source.cell(Unit));
        r.barcode = columns.text(source.cell(Barcode));
        // A blank or unreadable number falls back to 0 (or to the default limits below), and
        // columns.number adds its own problem to p.
        r.quantity = columns.number(source.cell(Quantity), Quantity, &p).value_or(0);
        r.cost = columns.number(source.cell(Cost), Cost, &p).value_or(0);
        r.upperLimit = rounded(columns.number(source.cell(Upper), Upper, &p).value_or(kDefaultUpperLimit), 3);
        r.lowerLimit = rounded(columns.number(source.cell(Lower), Lower, &p).value_or(kDefaultLowerLimit), 3);
        p += fieldProblems(r);
        preview.rows.append(r);
        problems.append(p);
    }

    // Within the sheet: the later row of a name or barcode names the earlier one.
    shell::SheetRepeats names, barcodes;
    // A non-zero result from earlier() is the sheet row where the same value first appeared, so
    // the earlier row itself stays clean.
    for (qsizetype i = 0; i < preview.rows.size(); ++i) {
        const ImportRow &r = preview.rows[i];
        if (!r.name.isEmpty())
            if (const int seen = names.earlier(r.name, r.sheetRow))
                problems[i].append(QStringLiteral("物品名称与第%1行相同,不能重复导入!").arg(seen));
        if (!r.barcode.isEmpty())
            if (const int seen = barcodes.earlier(r.barcode, r.sheetRow))
                problems[i].append(QStringLiteral("条形码与第%1行相同,条形码或编码不能重复!").arg(seen));
    }
    const QSet<QString> knownNames = inCatalogue(db, QStringLiteral("物品名称"), names.values());
    const QSet<QString> knownBarcodes = inCatalogue(db, QStringLiteral("条形码"), barcodes.values());

    CodeSource codes(db, category);
    for (qsizetype i = 0; i < preview.rows.size(); ++i) {
        steps.step();
        ImportRow &r = preview.rows[i];
        if (knownNames.contains(r.name))
            problems[i].append(nameInCatalogue(r.name));
        // Empty barcodes are never collected, so an empty barcode cannot match here.
        if (knownBarcodes.contains(r.barcode))
            problems[i].append(kBarcodeInCatalogue);
        // Only problem-free rows draw a code, so codes stay consecutive over the good rows. For
        // example, with last sequence 0042 and 0043 in use, the first good row gets 0044. Saving
        // draws codes again under the lock.
        if (problems[i].isEmpty()) {
            r.code = codes.next();
            if (r.code.isEmpty())
                problems[i].append(codes.usedUp());
        }
        r.problem = shell::joinedProblems(problems[i]);
    }
    steps.finish();
    return preview;
}

void checkGoodsImport(const ImportTarget &target, const QList<ImportRow> &rows)
{
    // The same check as requireTarget, worded for saving.
    if (target.category.trimmed().isEmpty() || target.warehouse.trimmed().isEmpty())
        throw store::RuleError(QStringLiteral("没有仓库资料信息需要保存, 请先导入仓库资料信息!"));
    bool any = false;
    for (const ImportRow &r : rows)
        any = any || r.ok();
    if (!any)
        throw store::RuleError(QStringLiteral("没有仓库资料信息需要保存, 请先导入物品资料信息!"));
}

ImportSaved saveGoodsImport(Db &db, const ImportTarget &target, const QList<ImportRow> &rows, const QString &operatorName,
                            const ImportProgress &progress)
{
    checkGoodsImport(target, rows);
    // Passes the field checks to shell::rowsToSave, which picks the rows to write from the preview
    // as it now stands.
    const QList<ImportRow> saved = shell::rowsToSave(rows, fieldProblems);
    const QString warehouse = target.warehouse.trimmed();

    ImportSaved out;
    Category category;
    std::optional<CodeSource> codes;
    const QStringList goodsColumns{QStringLiteral("物品编号"), QStringLiteral("物品名称"), QStringLiteral("物品规格"),
                                   QStringLiteral("物品类别"), QStringLiteral("物品单位"), QStringLiteral("品牌"),
                                   QStringLiteral("参考进货价"), QStringLiteral("参考销售价"), QStringLiteral("最低销售价"),
                                   QStringLiteral("最高库存限额"), QStringLiteral("最低库存限额"), QStringLiteral("条形码")};
    shell::ImportSave save;
    save.rows = int(saved.size());
    // Fewer, larger statements (a set of 2,000 goods a chunk); the progress still moves.
    save.chunk = 2000;
    save.operatorName = operatorName;
    save.progress = progress;
    save.begin = [&] {
        if (!db.exists(QStringLiteral("SELECT 1 FROM 仓库信息表 WHERE 仓库名称 = ?"), {warehouse}))
            throw store::RuleError(QStringLiteral("没有找到仓库\"%1\",请重新双击选择所在仓库!").arg(warehouse), QStringLiteral("所在仓库"));
        // Locked first: a second import or goods entry into the category waits for this one.
        category = requireCategory(db, target.category, true);

        // Checked again now: another workstation may have added them since the preview.
        shell::SheetRepeats names, barcodes;
        for (const ImportRow &r : saved) {
            if (const int seen = names.earlier(r.name, r.sheetRow))
                throw shell::rowRefusal(r.sheetRow, QStringLiteral("物品名称与第%1行相同,不能重复导入!").arg(seen));
            if (!r.barcode.isEmpty())
                if (const int seen = barcodes.earlier(r.barcode, r.sheetRow))
                    throw shell::rowRefusal(r.sheetRow, QStringLiteral("条形码与第%1行相同,条形码或编码不能重复!").arg(seen));
        }
        const QSet<QString> knownNames = inCatalogue(db, QStringLiteral("物品名称"), names.values());
        const QSet<QString> knownBarcodes = inCatalogue(db, QStringLiteral("条形码"), barcodes.values());
        for (const ImportRow &r : saved) {
            if (knownNames.contains(r.name))
                throw shell::rowRefusal(r.sheetRow, nameInCatalogue(r.name));
            if (knownBarcodes.contains(r.barcode))
                throw shell::rowRefusal(r.sheetRow, kBarcodeInCatalogue);
        }
        // Built only after the category row is locked, so the last sequence and the used set are
        // read under that lock; codes can differ from the preview's.
        codes.emplace(db, category);
    };
    // Multi-row statements a chunk at a time.
    save.write = [&](int from, int to) {
        QList<QVariantList> goods;
        QList<QPair<QString, QString>> keys;
        QList<NewStockRow> stock;
        for (int i = from; i < to; ++i) {
            const ImportRow &r = saved[i];
            const QString code = codes->next();
            if (code.isEmpty())
                throw store::RuleError(codes->usedUp());
            // The cost fills all three price columns; 品牌 is left empty.
            const QVariant price = Money::fromDouble(r.cost).toVariant();
            goods.append({code, r.name, r.specs, category.name, r.unit, QString(), price, price, price, r.upperLimit,
                          r.lowerLimit, r.barcode});
            keys.append({code, r.name});
            // Each stock row gets the quantity, the row's total cost and the unit cost rounded to
            // six decimals.
            stock.append({code, {r.quantity, r.totalCost(), rounded(r.cost, 6)}});
            out.codes.append(code);
        }
        store::insertRows(db, QStringLiteral("物品信息表"), goodsColumns, goods);
        store::addSearchKeys(db, store::SearchKind::Goods, keys);
        createStockRows(db, warehouse, stock, operatorName);
    };
    save.finish = [&] {
        // The sequence of the last code drawn, for example "0045", becomes the category's new
        // 最后编号.
        out.lastSequence = codes->sequence();
        db.execWrite(QStringLiteral("UPDATE 物品类别 SET 最后编号 = ? WHERE 物品类别编号 = ?"), {out.lastSequence, category.code});
        // The text returned here is the summary of the save: the category, the number of goods and
        // the warehouse.
        return QStringLiteral("导入物品资料:%1 %2个物品到%3").arg(category.name, QString::number(out.codes.size()), warehouse);
    };
    shell::saveImport(db, save);
    return out;
}

} // namespace stock
