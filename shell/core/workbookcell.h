#pragma once
// The cells of a worksheet as the workbook reader gives them (shell/core/workbook.h).
// Header only: services that check imported rows use these types without linking the
// shell library.

#include <QList>
#include <QString>

namespace shell {

struct WorkbookCell {
    enum Kind { Empty, Text, Number, Error };
    Kind kind = Empty;
    QString text;       // Text: the text; Number: the figure spelt out ("12.5",
                        // "6901234567892"); Error: the error value ("#DIV/0!")
    double number = 0;  // Number only
    bool formula = false;   // the cell holds a formula; its cached value is the cell,
                            // Empty when the workbook was saved without one

    bool isBlank() const { return kind == Empty && !formula; }
};

// One row of the sheet: its number (1 for the first row) and its cells from column A;
// missing cells are Empty. Rows the sheet does not hold are not listed.
struct WorkbookRow {
    int number = 0;
    QList<WorkbookCell> cells;

    WorkbookCell cell(int column) const { return column < cells.size() ? cells.at(column) : WorkbookCell(); }
};

} // namespace shell
