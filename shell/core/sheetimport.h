#pragma once
// What every import from a workbook shares (the goods import, the customer import): the
// rows of the first sheet (titles in row 1) are read and checked before anything is written;
// a row with a problem is shown with it and left out of the save; a warning is shown but
// the row is saved. The save is one transaction with its journal entry, written a chunk of
// rows at a time so the progress moves and a cancel is heard between chunks.
//
//   shell::SheetColumns columns(labels);
//   for (const WorkbookRow &source : sheet) {
//       steps.step();
//       if (columns.skipped(source)) continue;
//       QStringList problems = columns.cellProblems(source);
//       ... columns.text(source.cell(0)), columns.number(cell, 3, &problems) ...
//   }

#include "shell/core/workbookcell.h"
#include "store/db.h"
#include "store/ruleerror.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

namespace shell {

// Progress of the checks and the save: done of total; false cancels.
using ImportProgress = std::function<bool(int done, int total)>;

// What every imported row carries besides its values.
struct ImportRecord {
    int sheetRow = 0;           // the row's number in the sheet
    QString problem;            // why the row is left out; empty when it is saved
    QString warning;            // shown on the row; the row is saved all the same

    bool ok() const { return problem.isEmpty(); }
};

// The checked rows of one sheet.
template <class Row>
struct ImportPreviewOf {
    QList<Row> rows;            // every row of the sheet that holds anything, in order
    int savable() const
    {
        int n = 0;
        for (const Row &r : rows)
            n += r.ok() ? 1 : 0;
        return n;
    }
    int problems() const { return int(rows.size()) - savable(); }
};

// How the problems of one row are joined into its problem column.
QString joinedProblems(const QStringList &problems);

// The columns of an import sheet, named in the problems by their labels.
class SheetColumns {
public:
    explicit SheetColumns(QStringList labels) : m_labels(std::move(labels)) {}

    // Row 1 (the titles), and a row of the used range that holds nothing in the columns.
    bool skipped(const WorkbookRow &row) const;
    // Error values and formulas saved without a result, in every column.
    QStringList cellProblems(const WorkbookRow &row) const;

    // A text or number cell's text, trimmed; anything else is empty.
    static QString text(const WorkbookCell &cell);
    // A number cell, or text that is wholly a number once blanks are taken off; empty
    // gives nothing, anything else a problem.
    std::optional<double> number(const WorkbookCell &cell, int column, QStringList *problems) const;
    // A date as people write it: 2026-03-05, 2026/3/5, 2026.3.5, 2026年3月5日, 20260305
    // (text or figure), with or without a time after it, or a spreadsheet's date cell (a
    // day number). Empty gives nothing, anything else a problem.
    std::optional<QDate> date(const WorkbookCell &cell, int column, QStringList *problems) const;

private:
    QString shown(const QString &text) const;
    QStringList m_labels;
};

// The dates of SheetColumns::date, from text; an invalid date when it is none.
QDate writtenDate(const QString &text);

// The rows of a sheet that repeat a value: the first row of each value is kept.
class SheetRepeats {
public:
    // The sheet row where the value came first, or 0 when this row is its first.
    int earlier(const QString &value, int sheetRow);
    // Each value once, in the order first seen.
    const QStringList &values() const { return m_values; }

private:
    QHash<QString, int> m_first;
    QStringList m_values;
};

// Which of the values `column` of `table` holds, asked in batches of bound values. Caseless:
// compared as upper() on both sides (the plates' rule), found values given in capitals.
QSet<QString> valuesInTable(store::Db &db, const QString &table, const QString &column, const QStringList &values,
                            bool caseless = false);

// Progress over the checks of a sheet: step() once per row; a cancel throws
// store::RuleError(cancelled).
class ImportSteps {
public:
    ImportSteps(ImportProgress progress, int total, QString cancelled);
    void step();
    void finish();  // all done: told once more

private:
    ImportProgress m_progress;
    int m_total;
    int m_done = 0;
    QString m_cancelled;
};

// The refusal of a save for one row: "第N行: {text}".
store::RuleError rowRefusal(int sheetRow, const QString &text);

// Every checked row that is to be saved, each checked once more on its own (`problems`, the
// row's checks that need no database). The first such problem refuses the save: "第N行: ...".
template <class Row, class Check>
QList<Row> rowsToSave(const QList<Row> &rows, Check problems)
{
    QList<Row> saved;
    for (const Row &r : rows) {
        if (!r.ok())
            continue;
        const QStringList p = problems(r);
        if (!p.isEmpty())
            throw rowRefusal(r.sheetRow, p.first());
        saved.append(r);
    }
    return saved;
}

// One import's save: one transaction, nothing written when any part throws.
struct ImportSave {
    int rows = 0;                                   // rows to write
    int chunk = 500;                                // rows per write()
    std::function<void()> begin;                    // locks and checks again, before any row
    std::function<void(int from, int to)> write;    // rows [from, to)
    std::function<QString()> finish;                // after the rows; returns the journal text
    QString operatorName;
    ImportProgress progress;                        // after each chunk: rows written of rows
};

// The text of a save cancelled through its progress: nothing was written.
extern const QString kImportSaveCancelled;

void saveImport(store::Db &db, const ImportSave &save);

} // namespace shell
