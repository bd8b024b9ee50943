/*
 * Holds the pieces that workbook imports share: cell checks, detection of repeated values, a
 * batched lookup of values already stored, progress for the checking pass and the chunked save.
 * SheetColumns turns cells into text, numbers and dates, adding each problem under its column's
 * label. ImportSteps reports check progress and throws on cancel. saveImport runs one transaction:
 * begin, then write and progress for each chunk, then finish for the journal text, with the commit
 * last.
 */
#include "shell/core/sheetimport.h"
#include "store/journal.h"
#include "store/rowinsert.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>

namespace shell {

const QString kImportSaveCancelled = QStringLiteral("已取消保存,没有写入任何资料。");

QString joinedProblems(const QStringList &problems)
{
    return problems.join(QStringLiteral("；"));
}

bool SheetColumns::skipped(const WorkbookRow &row) const
{
    // Sheet rows are numbered from 1, so this drops the title row; only the labelled columns count
    // when looking for content.
    if (row.number < 2)
        return true;
    for (int c = 0; c < m_labels.size(); ++c)
        if (!row.cell(c).isBlank())
            return false;
    return true;
}

QStringList SheetColumns::cellProblems(const WorkbookRow &row) const
{
    QStringList problems;
    for (int c = 0; c < m_labels.size(); ++c) {
        const WorkbookCell cell = row.cell(c);
        if (cell.kind == WorkbookCell::Error)
            problems.append(QStringLiteral("%1是错误值%2,请在电子表格中改正!").arg(m_labels[c], cell.text));
        else if (cell.kind == WorkbookCell::Empty && cell.formula)
            problems.append(
                QStringLiteral("%1是没有计算结果的公式,请在电子表格程序中重新计算并保存后再导入!").arg(m_labels[c]));
    }
    return problems;
}

QString SheetColumns::text(const WorkbookCell &cell)
{
    return cell.kind == WorkbookCell::Text || cell.kind == WorkbookCell::Number ? cell.text.trimmed() : QString();
}

QString SheetColumns::shown(const QString &text) const
{
    return text.size() > 20 ? text.left(20) + QStringLiteral("…") : text;
}

std::optional<double> SheetColumns::number(const WorkbookCell &cell, int column, QStringList *problems) const
{
    if (cell.kind == WorkbookCell::Number)
        return cell.number;
    // Empty, error and other kinds give nothing and add no problem; only text that fails to parse
    // is reported.
    if (cell.kind != WorkbookCell::Text)
        return std::nullopt;
    const QString text = cell.text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok && std::isfinite(value))
        return value;
    problems->append(QStringLiteral("%1\"%2\"不是数字,请在电子表格中改正!").arg(m_labels[column], shown(text)));
    return std::nullopt;
}

QDate writtenDate(const QString &text)
{
    // A time after the date (a date-time column saved by another program) is passed over.
    static const QRegularExpression written(QStringLiteral(
        "^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(?:[ T]+\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$"));
    static const QRegularExpression packed(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = written.match(t);
    if (!m.hasMatch())
        m = packed.match(t);
    if (!m.hasMatch())
        return {};
    // Out-of-range parts, such as month 13 or day 31 in a 30-day month, give an invalid QDate,
    // which callers treat as no date.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

std::optional<QDate> SheetColumns::date(const WorkbookCell &cell, int column, QStringList *problems) const
{
    QDate d;
    QString written;
    if (cell.kind == WorkbookCell::Number) {
        const double n = cell.number;
        written = cell.text;
        // An eight-digit integer in date range is read as a packed date, and any other number from
        // 1 up as a day count; for example, 1.75 floors to 1 and gives 1899-12-31.
        if (n >= 10000101 && n <= 99991231 && n == std::floor(n))
            d = writtenDate(QString::number(qint64(n)));     // 20260305 typed as a figure
        else if (n >= 1 && n < 2958466)
            d = QDate(1899, 12, 30).addDays(qint64(std::floor(n)));   // a date cell: days since 1899-12-30
    } else if (cell.kind == WorkbookCell::Text) {
        written = cell.text.trimmed();
        if (written.isEmpty())
            return std::nullopt;
        d = writtenDate(written);
    } else {
        return std::nullopt;
    }
    if (d.isValid())
        return d;
    // A number that fits neither range, such as 0 or a negative, ends here and is reported with
    // the cell's own shown text.
    problems->append(QStringLiteral("%1\"%2\"不是日期,请写成2026-03-05这样的日期!").arg(m_labels[column], shown(written)));
    return std::nullopt;
}

int SheetRepeats::earlier(const QString &value, int sheetRow)
{
    // Every later repeat gets the first row seen for its value; only a first occurrence is stored
    // and listed.
    const auto seen = m_first.constFind(value);
    if (seen != m_first.constEnd())
        return *seen;
    m_first.insert(value, sheetRow);
    m_values.append(value);
    return 0;
}

QSet<QString> valuesInTable(store::Db &db, const QString &table, const QString &column, const QStringList &values,
                            bool caseless)
{
    QSet<QString> found;
    // Caseless wraps both sides in upper(), so the found values come back in capitals; they are
    // also trimmed as they enter the set.
    const QString target = caseless ? QStringLiteral("upper(%1)").arg(column) : column;
    const QString given = caseless ? QStringLiteral("upper(v.column1)") : QStringLiteral("v.column1");
    QList<QVariantList> rows;
    rows.reserve(values.size());
    for (const QString &v : values)
        rows.append({v});
    // A set of values a statement (one array on PostgreSQL), not one mark each.
    const int chunk = store::rowsPerSet(db, 1);
    for (qsizetype at = 0; at < rows.size(); at += chunk) {
        const store::RowSet set = store::rowSet(db, {QStringLiteral("VARCHAR")}, rows, at, qMin(rows.size(), at + chunk));
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (SELECT %3 FROM %4)").arg(target, table, given, set.sql),
                              set.params);
        while (q.next())
            found.insert(q.value(0).toString().trimmed());
    }
    return found;
}

ImportSteps::ImportSteps(ImportProgress progress, int total, QString cancelled)
    : m_progress(std::move(progress)), m_total(total), m_cancelled(std::move(cancelled))
{
}

void ImportSteps::step()
{
    ++m_done;
    // Progress is reported only on every 200th row: with 450 rows it is asked at 200 and 400, and
    // finish then reports 450 of 450.
    if (m_progress && m_done % 200 == 0 && !m_progress(m_done, m_total))
        throw store::RuleError(m_cancelled);
}

void ImportSteps::finish()
{
    if (m_progress && !m_progress(m_total, m_total))
        throw store::RuleError(m_cancelled);
}

store::RuleError rowRefusal(int sheetRow, const QString &text)
{
    return store::RuleError(QStringLiteral("第%1行: %2").arg(sheetRow).arg(text));
}

void saveImport(store::Db &db, const ImportSave &save)
{
    store::Transaction tx(db);
    if (save.begin)
        save.begin();
    // A chunk of 0 or less would never advance the loop, so at least 1 is used; 1200 rows in
    // chunks of 500 are written as 0-500, 500-1000 and 1000-1200.
    const int chunk = qMax(1, save.chunk);
    for (int from = 0; from < save.rows; from += chunk) {
        const int to = qMin(save.rows, from + chunk);
        save.write(from, to);
        if (save.progress && !save.progress(to, save.rows))
            throw store::RuleError(kImportSaveCancelled);
    }
    const QString journal = save.finish ? save.finish() : QString();
    store::writeJournal(db, journal, save.operatorName);
    // The commit is the last step, so a throw from begin, write, progress, finish or the journal
    // leaves nothing committed.
    tx.commit();
}

} // namespace shell
