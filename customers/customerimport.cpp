/*
 * Turns workbook rows into customer records in two passes. previewCustomerImport() reads each
 * row's cells by the kinds in importColumns() and collects its field problems. It then checks the
 * plates against earlier rows and against 客户信息表 and joins each row's problems.
 * saveCustomerImport() filters the rows with shell::rowsToSave and checks the plates again under
 * locks inside shell::saveImport. It writes the rows in batches with the creation date and head
 * office, then adds reminder days and search keys.
 */
#include "customers/customerimport.h"
#include "customers/customerrecords.h"
#include "shell/core/vincheck.h"
#include "store/rowinsert.h"
#include "store/ruleerror.h"
#include "store/schema.h"
#include "store/searchkeys.h"
#include "store/reminderdays.h"

#include <QSet>
#include <algorithm>
#include <climits>
#include <cmath>

namespace customers {

namespace {

// How a cell is read: as text, as a whole mileage, or as a date.
enum class ValueKind { Text, Mileage, Date };

struct ImportColumnSpec {
    QString title;      // the template's title, the label in the problems
    QString column;     // of 客户信息表
    ValueKind kind;
};

// In CustomerImportColumn's order.
const QList<ImportColumnSpec> &importColumns()
{
    // Built once on first use. The order must match CustomerImportColumn, because values are
    // indexed by it and the insert's column list follows it.
    static const QList<ImportColumnSpec> c = {
        {QStringLiteral("车牌号码"), QStringLiteral("车牌号码"), ValueKind::Text},
        {QStringLiteral("客户名称"), QStringLiteral("客户姓名"), ValueKind::Text},
        {QStringLiteral("联系电话"), QStringLiteral("联系电话"), ValueKind::Text},
        {QStringLiteral("手机"), QStringLiteral("手机号码"), ValueKind::Text},
        {QStringLiteral("地址"), QStringLiteral("地址"), ValueKind::Text},
        {QStringLiteral("单位名称"), QStringLiteral("单位"), ValueKind::Text},
        {QStringLiteral("联系人"), QStringLiteral("联系人"), ValueKind::Text},
        {QStringLiteral("车型"), QStringLiteral("车型"), ValueKind::Text},
        {QStringLiteral("颜色"), QStringLiteral("颜色"), ValueKind::Text},
        {QStringLiteral("VIN码"), QStringLiteral("车架码"), ValueKind::Text},
        {QStringLiteral("发动机号"), QStringLiteral("机头码"), ValueKind::Text},
        {QStringLiteral("里程数"), QStringLiteral("里程数"), ValueKind::Mileage},
        {QStringLiteral("年审时间"), QStringLiteral("年审时间"), ValueKind::Date},
        {QStringLiteral("购保险时间"), QStringLiteral("购保险时间"), ValueKind::Date},
        {QStringLiteral("换机油时间"), QStringLiteral("换机油时间"), ValueKind::Date},
        {QStringLiteral("季审时间"), QStringLiteral("打腊时间"), ValueKind::Date},
        {QStringLiteral("二保时间"), QStringLiteral("封釉时间"), ValueKind::Date},
        {QStringLiteral("其它提醒时间"), QStringLiteral("二保时间"), ValueKind::Date},
        {QStringLiteral("备注"), QStringLiteral("备注"), ValueKind::Text},
    };
    return c;
}

const QString kCustomerImportCancelled = QStringLiteral("已取消导入,没有读入任何资料。");

// A variant of type QDate holding a null date, used for empty date cells so each date position
// keeps the QDate type.
QVariant noDate()
{
    return QVariant(QMetaType(QMetaType::QDate));
}

// Plates are compared without case, blanks around them aside.
QString plateKey(const QString &plate)
{
    // For example, " ab12 " and "AB12" give the same key.
    return plate.trimmed().toUpper();
}

QString plateOnFile(const QString &plate)
{
    return QStringLiteral("导入的Excel表中车牌号码:=%1 的客户已存在于客户资料表中,不能导入!").arg(plate);
}

QString plateRepeated(int earlier)
{
    return QStringLiteral("车牌号码与第%1行相同,不能重复导入!").arg(earlier);
}

// The widths of the text columns in GBK bytes (from the schema), by CustomerImportColumn;
// 0 for the others.
const QList<int> &importWidths()
{
    // Computed once from the schema on first use, with one entry per import column, so index c
    // lines up with values[c].
    static const QList<int> widths = [] {
        QList<int> w;
        for (const ImportColumnSpec &c : importColumns())
            w.append(c.kind == ValueKind::Text ? store::textWidth(QStringLiteral("客户信息表"), c.column) : 0);
        return w;
    }();
    return widths;
}

// The checks of one row on its own (not against other rows or the file).
QStringList customerFieldProblems(const CustomerImportRow &r)
{
    QStringList problems;
    if (r.plate().isEmpty())
        problems.append(QStringLiteral("请输入车牌号码,车牌号码不能为空!"));
    if (r.owner().isEmpty())
        problems.append(QStringLiteral("请输入客户名称,客户名称不能为空!"));
    const QList<int> &widths = importWidths();
    // Only Text columns have a width. Each text longer in GBK bytes than its column adds one
    // message naming the template title.
    for (int c = 0; c < widths.size(); ++c)
        if (widths[c] > 0 && store::gbkWidth(r.values.value(c).toString()) > widths[c])
            problems.append(store::tooWideMessage(importColumns()[c].title, widths[c]));
    return problems;
}

// 里程数: empty is 0, as in the customer entry; else a whole number of kilometres.
int mileageOf(const shell::SheetColumns &columns, const shell::WorkbookCell &cell, QStringList *problems)
{
    // When columns.number gives no number, whether the cell is empty or already reported by that
    // call, the mileage is 0.
    const std::optional<double> n = columns.number(cell, ImportMileage, problems);
    if (!n)
        return 0;
    if (*n < 0) {
        problems->append(QStringLiteral("里程数不能小于0,请在电子表格中改正!"));
        return 0;
    }
    // Fractions and values above INT_MAX are refused before the int cast: 12.5 fails, while
    // 12000.0 becomes 12000.
    if (*n != std::floor(*n) || *n > INT_MAX) {
        problems->append(QStringLiteral("里程数\"%1\"必须是整数,请在电子表格中改正!").arg(shell::SheetColumns::text(cell)));
        return 0;
    }
    return int(*n);
}

} // namespace

QStringList customerImportTitles()
{
    QStringList titles;
    for (const ImportColumnSpec &c : importColumns())
        titles.append(c.title);
    return titles;
}

CustomerImportPreview previewCustomerImport(store::Db &db, const QList<shell::WorkbookRow> &sheet,
                                            const shell::ImportProgress &progress)
{
    // Two steps per sheet row: one in the reading pass and one in the file-check pass, which only
    // covers the rows not skipped.
    shell::ImportSteps steps(progress, int(sheet.size()) * 2, kCustomerImportCancelled);
    const shell::SheetColumns columns(customerImportTitles());
    const QList<ImportColumnSpec> &specs = importColumns();

    CustomerImportPreview preview;
    QList<QStringList> problems;
    for (const shell::WorkbookRow &source : sheet) {
        steps.step();
        // Skipped rows add nothing to either list, so preview.rows and problems stay
        // index-aligned.
        if (columns.skipped(source))
            continue;
        CustomerImportRow r;
        r.sheetRow = source.number;
        // The row's problems start with those the sheet reader found in its cells; the value and
        // field checks append to them.
        QStringList p = columns.cellProblems(source);
        for (int c = 0; c < specs.size(); ++c) {
            const shell::WorkbookCell cell = source.cell(c);
            switch (specs[c].kind) {
            case ValueKind::Text: r.values.append(columns.text(cell)); break;
            case ValueKind::Mileage: r.values.append(mileageOf(columns, cell, &p)); break;
            case ValueKind::Date: {
                const std::optional<QDate> d = columns.date(cell, c, &p);
                r.values.append(d ? QVariant(*d) : noDate());
                break;
            }
            }
        }
        p += customerFieldProblems(r);
        // A VIN problem goes into warning rather than into the row's problems.
        r.warning = shell::vinProblem(r.values.value(ImportVin).toString());
        preview.rows.append(r);
        problems.append(p);
    }

    shell::SheetRepeats plates;
    // earlier() gives the sheet row where the same key first appeared, and 0 for a first sighting,
    // so only the later duplicate gets the message. For example, AB12 on rows 3 and 7 marks row 7
    // as the same as row 3.
    for (qsizetype i = 0; i < preview.rows.size(); ++i) {
        const CustomerImportRow &r = preview.rows[i];
        // Empty plates are left out of the repeat check; they already carry their own problem.
        if (!r.plate().isEmpty())
            if (const int seen = plates.earlier(plateKey(r.plate()), r.sheetRow))
                problems[i].append(plateRepeated(seen));
    }
    const QSet<QString> onFile =
        shell::valuesInTable(db, QStringLiteral("客户信息表"), QStringLiteral("车牌号码"), plates.values(), true);
    for (qsizetype i = 0; i < preview.rows.size(); ++i) {
        steps.step();
        CustomerImportRow &r = preview.rows[i];
        // Plates on file are matched through plateKey, the same key as in the sheet.
        if (onFile.contains(plateKey(r.plate())))
            problems[i].append(plateOnFile(r.plate()));
        r.problem = shell::joinedProblems(problems[i]);
    }
    steps.finish();
    return preview;
}

void checkCustomerImport(const QList<CustomerImportRow> &rows)
{
    // Refuses only when no row is ok. A mix of good and bad rows passes, and the bad ones are left
    // out.
    if (std::none_of(rows.begin(), rows.end(), [](const CustomerImportRow &r) { return r.ok(); }))
        throw store::RuleError(kNoCustomersToImport);
}

int saveCustomerImport(store::Db &db, const QList<CustomerImportRow> &rows, const QString &operatorName,
                       const QDate &today, const shell::ImportProgress &progress)
{
    checkCustomerImport(rows);
    const QList<CustomerImportRow> saved = shell::rowsToSave(rows, customerFieldProblems);

    QStringList insertColumns;
    for (const ImportColumnSpec &c : importColumns())
        insertColumns.append(c.column);
    // 建档时间 and 建档部门 follow the import columns, and write() appends today and headOffice in the
    // same order.
    insertColumns << QStringLiteral("建档时间") << QStringLiteral("建档部门");
    // Filled in by begin() and read by every write() batch.
    QString headOffice;

    shell::ImportSave save;
    save.rows = int(saved.size());
    save.operatorName = operatorName;
    save.progress = progress;
    save.begin = [&] {
        // Checked again under the plates' locks (in one order, so two imports cannot wait on
        // each other): another workstation may have stored some since the preview.
        shell::SheetRepeats plates;
        for (const CustomerImportRow &r : saved)
            if (const int seen = plates.earlier(plateKey(r.plate()), r.sheetRow))
                throw shell::rowRefusal(r.sheetRow, plateRepeated(seen));
        QStringList locked = plates.values();
        std::sort(locked.begin(), locked.end());
        for (const QString &plate : locked)
            lockCustomerPlate(db, plate);
        const QSet<QString> onFile =
            shell::valuesInTable(db, QStringLiteral("客户信息表"), QStringLiteral("车牌号码"), plates.values(), true);
        for (const CustomerImportRow &r : saved)
            if (onFile.contains(plateKey(r.plate())))
                throw shell::rowRefusal(r.sheetRow, plateOnFile(r.plate()));
        // The head office is the department with the lowest 部门编号; limitOne() adds the database's
        // one-row clause.
        headOffice = db.scalar(QStringLiteral("SELECT 部门名称 FROM 部门信息 ORDER BY 部门编号") + db.limitOne()).toString();
    };
    // Writes the saved rows from index from up to, but not including, index to. It does one
    // multi-row insert, then adds reminder days for those plates through an IN list with one
    // placeholder per plate; three rows give "IN (?,?,?)".
    save.write = [&](int from, int to) {
        QList<QVariantList> values;
        QList<QPair<QString, QString>> keys;
        QVariantList plates;
        for (int i = from; i < to; ++i) {
            const CustomerImportRow &r = saved[i];
            values.append(r.values + QVariantList{today, headOffice});
            keys.append({r.plate(), r.owner()});
            plates.append(r.plate());
        }
        store::insertRows(db, QStringLiteral("客户信息表"), insertColumns, values);
        store::addReminderDays(db, QStringLiteral("车牌号码 IN (%1)").arg(QStringList(plates.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                               plates);
        // The keys the customer entry keeps, for many rows at once.
        store::addSearchKeys(db, store::SearchKind::Customer, keys);
    };
    // The journal text, counting the rows written.
    save.finish = [&] { return QStringLiteral("导入客户资料:%1个客户档案").arg(saved.size()); };
    shell::saveImport(db, save);
    // The count is of the rows saved, not of the sheet's rows.
    return int(saved.size());
}

} // namespace customers
