#pragma once
// The base of the stock note queries ("入库查询", "出库查询", "盘盈损单查询"): a date
// range (the last five days when opened), the criterion box "查询条件" (object name
// conditionBox) and one radio button per criterion of the query kind, none selected at
// first. "查询" with a blank box lists the range; with text, the selected criterion's
// statement runs (none selected: the list stays as it is). Selecting the type criterion
// fills the box with every type, to be cut down to one; a number criterion empties and
// focuses it. A double-click on the box opens the criterion's chooser (a partner or a
// warehouse, by the form's caller tag) or repeats the type hint. A double-click on a row
// opens the note's display by its class name; "打印" prints the current row's note.
//
// A query is a subclass with its Setup and printNote():
//
//   TFindOutLibNoteForm::TFindOutLibNoteForm(QWidget *parent) : StockNoteQueryForm(parent, setup()) {}
//   void printNote(const QString &number) override { previewStockOutNote(this, shell::database(), number); }

#include "shell/common/queryform.h"
#include "stock/queries/stocknotequeries.h"

class QButtonGroup;
class QLineEdit;

namespace stock {

class StockNoteQueryForm : public shell::QueryForm {
    Q_OBJECT
public:
    struct Setup {
        QString title;                      // "出库查询"
        StockNoteQueryKind kind;
        QList<shell::GridColumn> columns;
        QList<QPair<QString, shell::FooterCell>> footers;
        QString callerTag;                  // of the choosers: "出库查询"
        QStringList partnerCriteria;        // radios whose box opens the partner chooser
        QStringList warehouseCriteria;      // radios whose box opens the warehouse chooser
        QString typeMessage;                // a double-click on the box with the type radio
        QString typeRefill;                 // ... fills the box again with this first
        QString printNothing;               // "打印" without a listed note
        QString displayClass;               // the note display a row opens
    };

    // "查询"; false when nothing was shown (no criterion for the text, or the statement
    // failed: its message shown).
    bool runQuery() override;
    // The note number of the current row (empty without rows).
    QString currentNumber() const;
    // Selects a criterion's radio button as a click does (empty: none).
    void selectCriterion(const QString &radio);
    QString selectedCriterion() const;
    void chooseCriterion();             // a double-click on the criterion box

    QLineEdit *conditionBox() const { return m_condition; }

protected:
    StockNoteQueryForm(QWidget *parent, const Setup &setup);
    virtual void printNote(const QString &number) = 0;

private:
    void criterionSelected(const QString &radio);

    Setup m_setup;
    QLineEdit *m_condition;
    QButtonGroup *m_radios;
};

// "入库查询" (command "入库单查询").
class TFindInLibNoteForm : public StockNoteQueryForm {
    Q_OBJECT
public:
    explicit TFindInLibNoteForm(QWidget *parent = nullptr);

protected:
    void printNote(const QString &number) override;
};

// "出库查询" (command "出库单查询").
class TFindOutLibNoteForm : public StockNoteQueryForm {
    Q_OBJECT
public:
    explicit TFindOutLibNoteForm(QWidget *parent = nullptr);

protected:
    void printNote(const QString &number) override;
};

// "盘盈损单查询" (command "盘盈损查询"): saved gain/loss notes; a row opens TShowSubNoteForm.
class TFindCheckLibNoteForm : public StockNoteQueryForm {
    Q_OBJECT
public:
    explicit TFindCheckLibNoteForm(QWidget *parent = nullptr);

protected:
    void printNote(const QString &number) override;
};

} // namespace stock
