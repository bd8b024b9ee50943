#pragma once
// The warehouse's layer on the note entry base, shared by the stock-in note (物品入库录入
// TEnterInLibNoteForm), the stock-out note (物品出库录入 TEnterOutNoteForm) and the gain/loss
// note (盘盈盘损单 TEnterCheckLibNoteForm): the date, number, 实际单号, 摘要 and warehouse
// boxes, the staff drop-downs and the barcode box, laid out three to a row; the operator
// under the grid; the grid of the note's stored lines (each line is written at once, so the
// grid shows what the database holds); the warehouse chooser with the first warehouse taken
// by "新建"; the boxes that stay shut while the note has a line.
//
// A form calls the box builders in the order its boxes take the Tab key, adds its own boxes
// between them, places them with placeBoxes(), and supplies its service calls through the
// hooks of notes::NoteEntryForm and the few below.

#include "notes/forms/noteentryform.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace shell { class DateBox; }

namespace stock {

// The columns of a stock note's lines ("总  计" and the amount's sum in the footer with
// totals): the entry forms' line grid and the note display's.
void setUpStockLineGrid(shell::DataGrid *grid, bool withTotals);

// The buttons and refusals of the stock-in and stock-out entry forms, worded for `move`
// ("入库" or "出库").
notes::NoteKind stockMoveNoteKind(const QString &title, const QString &move, const QString &printNothing);

class StockNoteEntryForm : public notes::NoteEntryForm {
    Q_OBJECT
public:
    // Double-click / F1 / button on the warehouse box.
    void chooseWarehouse();
    // Enter in the barcode box.
    void scanBarcode();

protected:
    // `headerTable` is the note's header table, whose columns the boxes are bound to;
    // `lineIdColumn` names a stored line in the grid; `callerTag` is what the warehouse
    // chooser knows the form by.
    StockNoteEntryForm(QWidget *parent, const notes::NoteKind &kind, const QString &headerTable,
                       const QString &lineIdColumn, const QString &callerTag);

    // Box builders, called in Tab order.
    void createDateBox();
    void createNumberBox();
    void createActualBox();
    void createRemarkBox();
    // The read-only warehouse box with its "…" button named `buttonName`.
    void createWarehouseBox(const QString &buttonName);
    // The barcode box, as wide as `column` of `table` (where the goods' barcode is looked up).
    void createBarcodeBox(const QString &table, const QString &column);
    // An editable drop-down of staff names, bound to `column` of the header table.
    QComboBox *staffBox(const QString &column);
    // Fills the staff drop-downs with the employee names, none chosen.
    void offerStaff(const QList<QComboBox *> &boxes);

    struct PlacedBox {
        QString caption;
        QWidget *box;                   // its label's buddy
        QWidget *placed = nullptr;      // what is laid out, when not the box (its holder with a chooser button)
    };
    // Lays the boxes out above the grid, three to a row, each caption right-aligned before
    // its box; returns the layout for the form's extras and stretches.
    QGridLayout *placeBoxes(const QList<PlacedBox> &boxes);
    // The grid of the stored lines (物品编号 … 金额合计), "总  计" and the amount's sum under
    // it when `withTotals`.
    shell::DataGrid *createStockLineGrid(const QString &accessibleName, bool withTotals);
    // The same hint on the grid and its view.
    void setGridHint(const QString &text);
    // "操作员：" under the grid, right-aligned; it stays readable without a note.
    void addOperatorRow();
    // The operator's name in that row.
    void showOperator();
    // These boxes open only while the note has no line.
    void lockWhileLines(const QList<QWidget *> &boxes) { m_lockedByLines = boxes; }
    QWidget *warehouseHolder() const { return m_warehouseHolder; }

    // The id of the grid's current line (the first when none is current); 0 without lines.
    qint64 currentLineId() const;

    // The note's own service calls; each may throw store::RuleError or store::DbError.
    virtual void deleteStoredLine(qint64 lineId) = 0;
    // Adds the goods of a scanned barcode; true when a line was written.
    virtual bool addLineByBarcode(const QString &) { return false; }
    // Before the warehouse chooser opens: a refusal keeps it shut.
    virtual void checkWarehouseChange() {}

    void setInputEnabled(bool enabled) override;
    void clearBoxes() override;         // today's date, no warehouse, no 实际单号
    void noteBegun() override;          // the lines, the first warehouse, the focus on the barcode box
    void noteStored() override;         // no lines shown, no 实际单号 or 摘要, the focus on "新建"
    void saveRefused(const store::RuleError &e) override;   // the lines as they stand
    void removeLine(int currentRow) override;
    void linesShown() override;

    const QString m_headerTable;
    shell::DateBox *m_date = nullptr;
    QLabel *m_numberLabel = nullptr;
    QLineEdit *m_actual = nullptr;
    QLineEdit *m_remark = nullptr;
    QLineEdit *m_warehouse = nullptr;
    QLineEdit *m_barcode = nullptr;
    QLabel *m_operator = nullptr;

private:
    void lockByLines();

    const QString m_lineIdColumn;
    const QString m_callerTag;
    QWidget *m_warehouseHolder = nullptr;
    QList<QWidget *> m_lockedByLines;
};

} // namespace stock
