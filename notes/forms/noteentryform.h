#pragma once
// The base of every note entry form: one lifecycle for the repair order, the settlement,
// the stock-in note and the notes still to come (stock-out, stock-take, service charges,
// wash cards).
//
//   idle ──"新增"/"新建"──▶ new ──"保存"──▶ saved ──"新增"──▶ new …
//   openForModification() ──▶ modifying ──"保存"──▶ saved
//
// "新增" (or "新建") reserves the number through beginNote() before the boxes open for
// editing; "保存" runs checkNote() and storeNote(); "打印" prints a saved note only;
// "删除一行" removes the current line; "退出" on an unsaved note asks "数据还没有保存,真的要
// 退出吗？" and removes a reserved header through abandonNote(). Every hook runs through
// shell::callService: a store::RuleError shows its message and focuses the box it names, a
// store::DbError shows the error box, and the form stays as it was.
//
// A note kind describes its buttons, texts and grid in a NoteKind, lays its boxes out in
// above() and below(), puts the line grid between them, and implements the hooks:
//
//   TEnterOutLibNoteForm::TEnterOutLibNoteForm(QWidget *parent) : NoteEntryForm(parent, outLibKind())
//   {
//       auto *fields = new QGridLayout(above());
//       ...                                         // the boxes, setNumberBox(numberLabel)
//       shell::DataGrid *grid = createLineGrid(QStringLiteral("出库物品"));
//       grid->setColumns({...});
//       setEnterChain({m_date, m_receiver, m_type, grid->view()}, saveButton());
//       showIdle();                                 // the last step of the constructor
//   }
//   QString TEnterOutLibNoteForm::beginNote() { return beginStockOutNote(shell::database()); }
//   void TEnterOutLibNoteForm::storeNote() { saveStockOutNote(shell::database(), headerFromBoxes(), ...); }

#include "shell/common/formframe.h"
#include "store/listquery.h"

#include <QMessageBox>
#include <QPushButton>

class QGridLayout;
class QVBoxLayout;
namespace shell { class DataGrid; }
namespace store { class RuleError; }

namespace notes {

// A message the form shows; empty text: nothing is shown.
struct NoteMessage {
    NoteMessage() = default;
    NoteMessage(const QString &text, QMessageBox::Icon icon = QMessageBox::Information, const QString &caption = {})
        : text(text), icon(icon), caption(caption) {}
    QString text;
    QMessageBox::Icon icon = QMessageBox::Information;
    QString caption;
};

enum class NoteAction { New, Save, DeleteLine, Print };

struct NoteButton {
    NoteAction action;
    QString caption;        // "新增" or "新建", "保存", "删除一行", "打印"
    QString hint;           // empty: the caption's standard hint
};

struct NoteKind {
    QString title;                  // "托修单录入"
    QString modifyTitle;            // "托修单修改": the title of the modification entry
    QList<NoteButton> buttons;      // in the order shown; "退出" comes last
    QString exitHint;               // empty: the standard hint

    // The saved flag before the first note: true, "退出" leaves an idle form without a
    // question and "打印" says printNothing; false, "退出" asks and "打印" says printUnsaved.
    bool savedWhenIdle = false;
    // "退出" on an unsaved note asks first; without the question it removes the reserved header at once.
    bool askBeforeLeaving = true;

    // The grid. Lines edited in place (in-memory lines) are typed into while a note is open.
    bool linesEditedInPlace = false;
    // The grid stays enabled without a note (a double-click then says pickWithoutNote);
    // otherwise it is disabled with the boxes.
    bool gridStaysEnabled = false;
    bool lineKeys = false;          // F1 in the grid adds a line, F2 changes the current one
    bool deleteKey = false;         // Delete in the grid deletes the current line
    bool refusedPickFocusesNew = false;     // after pickWithoutNote, the focus goes to "新增"

    NoteMessage newWhileOpen;       // "新增" while a note is open; empty: the button is disabled then
    NoteMessage saveWithoutNote;    // "保存" with no note open
    NoteMessage saved;              // after a save
    QString savedStatus;            // status text after a save
    NoteMessage printUnsaved;       // "打印" before the note is saved
    NoteMessage printNothing;       // "打印" with no note on the form
    NoteMessage deleteWithoutNote;  // "删除一行" with no note open; empty: ignored, the button disabled
    NoteMessage noLinesToDelete;
    QString lineDeleted;            // status text after a line is deleted
    NoteMessage pickWithoutNote;    // a double-click (or F1) in the grid with no note open
    NoteMessage changeWithoutNote;  // F2 with no note open
    NoteMessage notFound;           // the modification entry's note is not saved; %1 is its number
    QMessageBox::Icon storeRefusal = QMessageBox::Information;  // the icon of storeNote()'s refusals
};

class NoteEntryForm : public shell::FunctionForm {
    Q_OBJECT
public:
    enum class State { Idle, New, Modifying, Saved };

    State state() const { return m_state; }
    bool isOpen() const { return m_state == State::New || m_state == State::Modifying; }
    bool isSaved() const { return m_state == State::Saved || (m_state == State::Idle && m_kind.savedWhenIdle); }
    // Opened through openForModification() (the mode stays when the note is saved).
    bool isModification() const { return m_modification; }
    QString noteNumber() const { return m_number; }
    shell::DataGrid *lineGrid() const { return m_grid; }

    // The modification entry (called by the note's query before it shows the form): the
    // modification title, "新增" hidden, the saved note loaded for editing. False, with
    // notFound, when the number is not saved.
    bool openForModification(const QString &number);

    // What the buttons and the grid's mouse and keys do.
    void newClicked();
    void saveClicked();
    void printClicked();
    void deleteLineClicked();
    // Double-click or F1 in the grid (adding), F2 (changing the current line).
    void openPicker(bool changing = false);
    // Notes whose lines are kept in the database (storedLinesQuery): the grid shows the open
    // note's lines (a failure becomes the service call's message), or none (closeLines).
    void showLines();
    void closeLines();

signals:
    // A save succeeded (a query list showing the note refreshes itself).
    void noteSaved(const QString &number);

protected:
    NoteEntryForm(QWidget *parent, const NoteKind &kind);

    // The boxes above and below the line grid; the form gives each its own layout.
    QWidget *above() const { return m_above; }
    QWidget *below() const { return m_below; }
    // The body's layout: above, grid, below; a form may add rows under them that stay
    // enabled without a note (the operator's name).
    QVBoxLayout *bodyLayout() const { return m_layout; }
    // The line grid, between above() and below(); the form sets its columns, footers and model.
    shell::DataGrid *createLineGrid(const QString &accessibleName);
    // The QLabel or read-only QLineEdit that shows the note number.
    void setNumberBox(QWidget *box);
    // A label with its buddy box at (row, column) of a grid layout, the box spanning `span` columns.
    void place(QGridLayout *grid, int row, int column, const QString &text, QWidget *box, int span = 1);
    QPushButton *newButton() const { return m_new; }
    QPushButton *saveButton() const { return m_save; }
    // The last step of a form's constructor: idle, the boxes disabled.
    void showIdle();

    // The note's service calls; each may throw store::RuleError or store::DbError.
    virtual QString beginNote() = 0;                        // reserves the number (and the header row)
    virtual void abandonNote(const QString &number) = 0;    // removes what beginNote() reserved
    virtual void storeNote() = 0;                           // the save itself
    virtual void checkNote() {}                             // the checks of the boxes before it
    virtual void printNote() {}                             // previews the saved note
    // Loads a saved note into the boxes; false when there is no such note.
    virtual bool showSavedNote(const QString &number);
    // Removes a line (currentRow is -1 when no line is current). By default, for in-memory
    // lines, the current line or else the last one.
    virtual void removeLine(int currentRow);
    // Opens the line picker (only while a note is open).
    virtual void showPicker(bool changing);
    // The statement of a note's stored lines (of none for an empty number); forms whose
    // lines are in memory leave it empty.
    virtual store::ListQuery storedLinesQuery(const QString &) const { return {}; }
    virtual void linesShown() {}                 // after showLines(), whether it read them or not

    // Steps of the lifecycle a form adds to.
    virtual void setInputEnabled(bool enabled);  // the boxes and the grid, with a note open or not
    virtual void clearBoxes() {}                 // "新增", before the number is shown
    virtual void noteBegun() {}                  // "新增", after it: where the clerk starts
    virtual void prepareSave() {}                // "保存", first: pending look-ups, cells posted
    virtual void noteStored() {}                 // "保存" succeeded, before its message
    virtual void saveRefused(const store::RuleError &) {}   // storeNote() refused, after the message

    bool canLeave() override;

private:
    void enterState(State state);
    void say(const NoteMessage &message);

    const NoteKind m_kind;
    State m_state = State::Idle;
    bool m_modification = false;
    bool m_leaving = false;
    QString m_number;

    QVBoxLayout *m_layout;
    QWidget *m_above;
    QWidget *m_below;
    shell::DataGrid *m_grid = nullptr;
    QWidget *m_numberBox = nullptr;
    QPushButton *m_new = nullptr, *m_save = nullptr, *m_deleteLine = nullptr, *m_print = nullptr;
};

} // namespace notes
