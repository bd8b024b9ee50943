/*
 * Runs one note through its states in a form whose buttons, messages and switches come from a
 * NoteKind: Idle, then New after beginNote or Modifying after showSavedNote, then Saved after
 * checkNote and storeNote succeed. enterState is the single place that sets the state and, from
 * it, which buttons and inputs are enabled. The form is built by calling createLineGrid, place and
 * setNumberBox, with the box layouts in place before showIdle. Database work goes through
 * shell::callService, and a false result stops the action with the state unchanged.
 */
#include "notes/forms/noteentryform.h"
#include "shell/common/boxrows.h"
#include "shell/core/linemodel.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridview.h"
#include "shell/common/messages.h"
#include "shell/common/servicecall.h"
#include "store/db.h"
#include "store/ruleerror.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace notes {

namespace {

const QString kLeaveQuestion = QStringLiteral("数据还没有保存,真的要退出吗？");

// The line grid's mouse and keys: a double-click anywhere in it, on a row or below the
// last one, opens the picker; F1, F2 and Delete as the note kind has them.
class LineGridKeys : public QObject {
public:
    // Parented to the grid, so it lives and dies with it; it watches the view for keys and its
    // viewport for the mouse.
    LineGridKeys(NoteEntryForm *form, shell::DataGrid *grid, bool lineKeys, bool deleteKey)
        : QObject(grid), m_form(form), m_view(grid->view()), m_lineKeys(lineKeys), m_deleteKey(deleteKey)
    {
        m_view->installEventFilter(this);
        m_view->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Double-clicks land on the viewport; consuming them here keeps the view from starting an
        // edit on them.
        if (event->type() == QEvent::MouseButtonDblClick && watched == m_view->viewport()) {
            m_form->openPicker(false);
            return true;
        }
        if (event->type() != QEvent::KeyPress || watched != m_view)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        // F1 opens the picker for a new line and F2 opens it to change one, only when the kind
        // enables line keys.
        if (m_lineKeys && (key == Qt::Key_F1 || key == Qt::Key_F2)) {
            m_form->openPicker(key == Qt::Key_F2);
            return true;
        }
        if (m_deleteKey && key == Qt::Key_Delete) {
            m_form->deleteLineClicked();
            return true;
        }
        return false;
    }

private:
    NoteEntryForm *m_form;
    QAbstractItemView *m_view;
    bool m_lineKeys;
    bool m_deleteKey;
};

} // namespace

NoteEntryForm::NoteEntryForm(QWidget *parent, const NoteKind &kind)
    : FunctionForm(parent, kind.title), m_kind(kind)
{
    m_layout = new QVBoxLayout(body());
    m_above = new QWidget(body());
    m_below = new QWidget(body());
    m_layout->addWidget(m_above);
    m_layout->addWidget(m_below);

    // Maps each action to the button field it fills and the slot it triggers, so the kind's button
    // list alone decides which buttons exist and in what order; buttons for unlisted actions are
    // never created, which is why m_new, m_save and m_deleteLine are tested before use.
    const auto wiring = [this](NoteAction action) -> std::pair<QPushButton **, void (NoteEntryForm::*)()> {
        switch (action) {
        case NoteAction::New: return {&m_new, &NoteEntryForm::newClicked};
        case NoteAction::Save: return {&m_save, &NoteEntryForm::saveClicked};
        case NoteAction::DeleteLine: return {&m_deleteLine, &NoteEntryForm::deleteLineClicked};
        case NoteAction::Print: return {&m_print, &NoteEntryForm::printClicked};
        }
        return {};
    };
    for (const NoteButton &b : m_kind.buttons) {
        const auto [button, clicked] = wiring(b.action);
        *button = addButton(b.caption, b.hint);
        connect(*button, &QPushButton::clicked, this, clicked);
    }
    addExitButton(m_kind.exitHint);
}

shell::DataGrid *NoteEntryForm::createLineGrid(const QString &accessibleName)
{
    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(accessibleName);
    // The grid goes between the upper and lower box panels and takes all spare height (stretch 1).
    m_layout->insertWidget(m_layout->indexOf(m_below), m_grid, 1);
    new LineGridKeys(this, m_grid, m_kind.lineKeys, m_kind.deleteKey);
    // A double-click the view reports itself (not through the viewport).
    connect(m_grid->view(), &QAbstractItemView::doubleClicked, this, [this] { openPicker(false); });
    return m_grid;
}

void NoteEntryForm::setNumberBox(QWidget *box)
{
    m_numberBox = box;
}

void NoteEntryForm::place(QGridLayout *grid, int row, int column, const QString &text, QWidget *box, int span)
{
    shell::addBoxAt(grid, row, column, {text, box}, span);
}

void NoteEntryForm::showIdle()
{
    // A kind without boxes under the grid leaves no gap there.
    m_above->setVisible(m_above->layout() != nullptr);
    m_below->setVisible(m_below->layout() != nullptr);
    enterState(State::Idle);
}

void NoteEntryForm::enterState(State state)
{
    m_state = state;
    // New stays clickable while a note is open only if the kind has a message for that case;
    // likewise DeleteLine with no note open.
    if (m_new)
        m_new->setEnabled(!isOpen() || !m_kind.newWhileOpen.text.isEmpty());
    if (m_save)
        m_save->setEnabled(isOpen());
    if (m_deleteLine)
        m_deleteLine->setEnabled(isOpen() || !m_kind.deleteWithoutNote.text.isEmpty());
    setInputEnabled(isOpen());
}

void NoteEntryForm::setInputEnabled(bool enabled)
{
    m_above->setEnabled(enabled);
    m_below->setEnabled(enabled);
    if (!m_grid)
        return;
    // With gridStaysEnabled the grid keeps taking clicks and keys when idle, so openPicker can
    // answer with its message.
    if (!m_kind.gridStaysEnabled)
        m_grid->setEnabled(enabled);
    if (m_kind.linesEditedInPlace) {
        // Read-only follows the input state; edit triggers are set only when enabling, as
        // read-only already blocks edits when disabled.
        m_grid->setReadOnly(!enabled);
        // A double-click opens the picker; cells are edited by typing into them.
        if (enabled)
            m_grid->view()->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                            | QAbstractItemView::SelectedClicked);
    }
}

void NoteEntryForm::say(const NoteMessage &message)
{
    // An empty text means the kind has no message for this case, and nothing is shown.
    if (!message.text.isEmpty())
        shell::Messages::show(this, {message.icon, message.text, message.caption, QMessageBox::Ok, QMessageBox::Ok});
}

void NoteEntryForm::newClicked()
{
    if (isOpen()) {
        say(m_kind.newWhileOpen);
        return;
    }
    QString number;
    // beginNote supplies the note number; if it fails, the form stays as it was.
    if (!shell::callService(this, [&] { number = beginNote(); }))
        return;
    m_number = number;
    enterState(State::New);
    clearBoxes();
    // The number box is written through its "text" property, so any widget with that property can
    // serve.
    if (m_numberBox)
        m_numberBox->setProperty("text", m_number);
    noteBegun();
}

bool NoteEntryForm::openForModification(const QString &number)
{
    // The flag, title and hidden New button are set before loading and stay that way even when the
    // note is not found.
    m_modification = true;
    setTitle(m_kind.modifyTitle);
    if (m_new)
        m_new->hide();
    bool found = false;
    if (!shell::callService(this, [&] { found = showSavedNote(number); }))
        return false;
    if (!found) {
        // The number replaces the %1 in notFound.text through QString::arg.
        say({m_kind.notFound.text.arg(number), m_kind.notFound.icon, m_kind.notFound.caption});
        return false;
    }
    m_number = number;
    if (m_numberBox)
        m_numberBox->setProperty("text", m_number);
    enterState(State::Modifying);
    return true;
}

bool NoteEntryForm::showSavedNote(const QString &)
{
    return false;
}

void NoteEntryForm::saveClicked()
{
    if (!isOpen()) {
        say(m_kind.saveWithoutNote);
        return;
    }
    // prepareSave runs before checkNote, so the check sees what it prepared.
    prepareSave();
    if (!shell::callService(this, [this] { checkNote(); }, {QMessageBox::Information, {}}))
        return;
    // Copied before storeNote, so noteSaved carries the number as it was when saving began, even
    // if storeNote or noteStored changes m_number.
    const QString number = m_number;
    // A store::RuleError from storeNote goes to saveRefused, with the kind's storeRefusal setting
    // passed along.
    if (!shell::callService(this, [this] { storeNote(); },
                            {m_kind.storeRefusal, [this](const store::RuleError &e) { saveRefused(e); }}))
        return;
    enterState(State::Saved);
    noteStored();
    say(m_kind.saved);
    if (!m_kind.savedStatus.isEmpty())
        showStatus(m_kind.savedStatus);
    emit noteSaved(number);
}

void NoteEntryForm::printClicked()
{
    if (!isSaved()) {
        say(m_kind.printUnsaved);
        return;
    }
    if (m_number.isEmpty()) {
        say(m_kind.printNothing);
        return;
    }
    shell::callService(this, [this] { printNote(); }, {QMessageBox::Information, {}});
}

void NoteEntryForm::deleteLineClicked()
{
    if (!isOpen()) {
        say(m_kind.deleteWithoutNote);
        return;
    }
    if (!m_grid || m_grid->isEmpty()) {
        say(m_kind.noLinesToDelete);
        return;
    }
    if (!shell::callService(this, [this] { removeLine(m_grid->currentRow()); }))
        return;
    if (!m_kind.lineDeleted.isEmpty())
        showStatus(m_kind.lineDeleted);
}

void NoteEntryForm::removeLine(int currentRow)
{
    if (auto *lines = qobject_cast<shell::LineModel *>(m_grid->model()))
        lines->removeLine(currentRow >= 0 ? currentRow : lines->lineCount() - 1);
}

void NoteEntryForm::openPicker(bool changing)
{
    if (!isOpen()) {
        say(changing ? m_kind.changeWithoutNote : m_kind.pickWithoutNote);
        if (m_kind.refusedPickFocusesNew && m_new)
            m_new->setFocus(Qt::OtherFocusReason);
        return;
    }
    showPicker(changing);
}

void NoteEntryForm::showPicker(bool)
{
}

bool NoteEntryForm::canLeave()
{
    // A second close after one already allowed, or a saved note, leaves without asking.
    if (m_leaving || isSaved())
        return true;
    if (m_kind.askBeforeLeaving && !shell::Messages::question(this, kLeaveQuestion))
        return false;
    // Only a new, unsaved note is abandoned, through abandonNote with its number; a note opened
    // for modification is left as stored. If abandoning fails, the form stays open.
    if (m_state == State::New && !shell::callService(this, [this] { abandonNote(m_number); }))
        return false;
    m_leaving = true;       // the reserved header is gone: a second close asks nothing
    return true;
}

void NoteEntryForm::showLines()
{
    shell::callService(this, [this] {
        // storedLinesQuery builds the query for noteNumber(), and the grid runs it on the shared
        // database.
        const store::ListQuery q = storedLinesQuery(noteNumber());
        m_grid->showQuery(shell::database(), q.sql, q.params);
    });
    linesShown();
}

void NoteEntryForm::closeLines()
{
    const store::ListQuery q = storedLinesQuery(QString());
    try {
        m_grid->showQuery(shell::database(), q.sql, q.params);
    } catch (const store::DbError &) {
        // An empty grid is all that was wanted.
    }
}

} // namespace notes
