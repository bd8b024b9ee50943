#pragma once
// Reads the rows of a workbook's first sheet as typed cells (text, number, error, empty),
// for imports. ".xlsx" goes through the zip reader of workbookzip.h and QXmlStreamReader;
// ".xls" (Excel 97-2003) through FreeXL, run in the helper program juncheng-xls because it
// reads past its buffers on some damaged files (the helper's failure is the file's error;
// it holds nothing of the program, see xlshelperprocess.h). The kind is
// taken from the file's contents, so a workbook with the other extension still reads.
//
// The first sheet is the first of the workbook's sheet list (its first tab), found through
// the workbook's relationships, not by a part name. Formulas give their cached value (a
// formula saved without one is an Empty cell marked formula); rich text runs are joined
// and phonetic guides left out; texts are kept to 32,767 characters (the spreadsheet
// programs' own limit). A workbook that cannot be read whole gives an error and no rows,
// also when the memory runs out while reading it.
//
//   shell::WorkbookRead r = shell::readWorkbook(path, {8, progress});
//   if (!r.ok()) { Messages::warning(this, r.error); return; }

#include "shell/core/workbookcell.h"
#include "shell/core/workbookzip.h"

#include <functional>

namespace shell {

struct WorkbookOptions {
    int columns = 16384;    // cells kept per row, from column A; the others are passed over
    // Called now and then with how much of the sheet is read (0..1000); false cancels.
    std::function<bool(int permille)> progress;
    // What a crafted workbook may make the reader take: all its parts inflated together,
    // and the shared strings kept (each a string however short). Past either it is refused.
    qint64 inflateBudget = zip::kDefaultTotalBudget;
    int sharedStringCap = 2000000;
};

struct WorkbookRead {
    QList<WorkbookRow> rows;    // in row order
    QString error;              // why nothing was read; empty on success
    bool cancelled = false;     // stopped through the progress callback (error says so too)

    bool ok() const { return error.isEmpty(); }
};

inline constexpr int kWorkbookTextLimit = 32767;

WorkbookRead readWorkbook(const QString &path, const WorkbookOptions &options = {});
// The same from the file's bytes (tests, fuzzing). An .xls needs a file for FreeXL: the
// bytes are written to a temporary one.
WorkbookRead readWorkbookData(const QByteArray &data, const WorkbookOptions &options = {});

// A figure as a person writes it: "12.5", "6901234567892", "-0.25" (no exponent below 1e15).
QString figureText(double value);

} // namespace shell
