/*
 * Runs a setup form's edit cycle on a grid backed by SetupLines. The grid stays read-only until
 * beginAdding or beginModifying opens one row (or all rows), and finishEditing or cancelEditing
 * locks it again. m_loaded holds the rows as reload read them, index for index, and changedRows
 * compares against it for saving, restoring and the unsaved-work check. An event filter on both
 * table views and the delegates' closeEditor signal turn Enter and Esc into moving to the next
 * visible column or cancelling, as the options choose.
 */
#include "shell/common/setupform.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridproxy.h"
#include "shell/common/gridview.h"
#include "shell/common/messages.h"
#include "shell/common/servicecall.h"

#include <QAbstractItemDelegate>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

namespace {
bool blank(const QVariant &v)
{
    // Null and empty strings count alike, so clearing a cell stored as null does not mark its row
    // changed.
    return v.isNull() || v.toString().isEmpty();
}

std::pair<QString, void (SetupForm::*)()> actionButton(SetupForm::Action action)
{
    switch (action) {
    case SetupForm::Action::Add: return {QStringLiteral("新增"), &SetupForm::addNew};
    case SetupForm::Action::Modify: return {QStringLiteral("修改"), &SetupForm::modify};
    case SetupForm::Action::Delete: return {QStringLiteral("删除"), &SetupForm::remove};
    case SetupForm::Action::Save: return {QStringLiteral("保存"), &SetupForm::save};
    }
    // Reached only by a value outside the enum.
    return {};
}
} // namespace

Qt::ItemFlags SetupLines::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = shell::LineModel::flags(index);
    // Unless kAll is set, only the row m_editable names keeps the editable flag; a value no row
    // has locks every row.
    if (m_editable != kAll && index.row() != m_editable)
        f &= ~Qt::ItemIsEditable;
    return f;
}

SetupForm::SetupForm(QWidget *parent, const QString &title, const QList<shell::LineField> &fields,
                     const QList<GridColumn> &columns, Options options)
    : FunctionForm(parent, title), m_options(options), m_lines(new SetupLines(fields, this))
{
    auto *layout = new QVBoxLayout(body());
    m_grid = new DataGrid(body());
    m_grid->setColumns(columns);
    m_grid->setModel(m_lines);
    m_grid->setReadOnly(true);
    layout->addWidget(m_grid);

    // The scrolling view and the frozen-columns view both need the filter and the handler, since a
    // cell can be edited in either.
    for (QTableView *view : views()) {
        view->installEventFilter(this);
        // Enter in a cell editor stores the cell and moves on to the next one; Esc there
        // gives the editing up where Esc in the grid does.
        connect(view->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                [this, view](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                    // Deferred to the event loop so the move happens after the view has finished
                    // closing the editor.
                    if (hint == QAbstractItemDelegate::SubmitModelCache)
                        QTimer::singleShot(0, this, [this, view] { moveToNextCell(view); });
                    else if (hint == QAbstractItemDelegate::RevertModelCache && m_options.testFlag(EscapeCancelsEditing))
                        QTimer::singleShot(0, this, [this] {
                            // Rechecked when the timer fires, since editing may have ended by
                            // then.
                            if (m_adding || m_modifying)
                                cancelEditing();
                        });
                });
    }
}

void SetupForm::addActionButtons(const QList<std::pair<Action, QString>> &buttons, const QString &exitHint)
{
    for (const auto &[action, hint] : buttons) {
        const auto [caption, run] = actionButton(action);
        // A structured binding cannot be captured by name before C++20, hence the init-capture.
        connect(addButton(caption, hint), &QPushButton::clicked, this, [this, run = run] { (this->*run)(); });
    }
    addExitButton(exitHint);
}

bool SetupForm::reload()
{
    // Both lists are emptied before the call, so after a failure they are empty together and stay
    // aligned.
    m_lines->clear();
    m_loaded.clear();
    return callService(this, [this] {
        for (const QVariantMap &row : storedRows())
            m_loaded << m_lines->line(m_lines->appendLine(row));
    });
}

QList<int> SetupForm::changedRows() const
{
    QList<int> rows;
    // Only rows present in both lists are compared; a row added since the load is never reported
    // here.
    for (int row = 0; row < m_loaded.size() && row < m_lines->lineCount(); ++row) {
        const QVariantMap now = m_lines->line(row);
        const QVariantMap &then = m_loaded.at(row);
        for (const shell::LineField &f : m_lines->fields()) {
            const QVariant a = now.value(f.name), b = then.value(f.name);
            if (!(a == b || (blank(a) && blank(b)))) {
                rows << row;
                break;
            }
        }
    }
    return rows;
}

QVariantMap SetupForm::loadedLine(int row) const
{
    return m_loaded.value(row);
}

void SetupForm::keepAsLoaded(int row)
{
    // A saved row's copy is refreshed; a row exactly one past m_loaded's end (a just-saved new
    // row) is appended, keeping the lists aligned; any other index is ignored.
    if (row >= 0 && row < m_loaded.size())
        m_loaded[row] = m_lines->line(row);
    else if (row == m_loaded.size() && row < m_lines->lineCount())
        m_loaded << m_lines->line(row);
}

void SetupForm::dropRow(int row)
{
    m_lines->removeLine(row);
    // Dropping the loaded copy too keeps later rows aligned; a new row beyond m_loaded only leaves
    // the grid.
    if (row >= 0 && row < m_loaded.size())
        m_loaded.removeAt(row);
}

bool SetupForm::hasUnsavedWork()
{
    // Open editors are committed first, so a cell still being typed into counts as a change.
    commitOpenEditors();
    return m_adding || (m_modifying && !changedRows().isEmpty());
}

bool SetupForm::confirmDelete(const QString &question)
{
    return Messages::question(this, question, QStringLiteral("系统提示"), QMessageBox::Warning);
}

QList<QTableView *> SetupForm::views() const
{
    return {static_cast<QTableView *>(m_grid->view()), m_grid->view()->frozenView()};
}

int SetupForm::beginAdding(const QVariantMap &values, const QString &focusField)
{
    m_newRow = m_lines->appendLine(values);
    m_lines->setEditableRow(m_newRow);
    m_grid->setReadOnly(false);
    m_adding = true;
    m_modifying = false;
    editingChanged(true);
    focusCell(m_newRow, focusField);
    return m_newRow;
}

void SetupForm::beginModifying(const QString &focusField, Scope scope)
{
    // With no current row, row 0 is used; focus is set only when rows exist.
    const int row = qMax(0, m_grid->currentRow());
    m_lines->setEditableRow(scope == Scope::AllRows ? SetupLines::kAll : row);
    m_grid->setReadOnly(false);
    m_modifying = true;
    editingChanged(true);
    if (m_lines->lineCount() > 0)
        focusCell(row, focusField);
}

void SetupForm::finishEditing()
{
    const bool wasEditing = m_adding || m_modifying;
    m_adding = false;
    m_modifying = false;
    m_newRow = -1;
    m_lines->setEditableRow(SetupLines::kNone);
    m_grid->setReadOnly(true);
    // Fires only if editing was on, so repeated calls stay quiet.
    if (wasEditing)
        editingChanged(false);
}

void SetupForm::cancelEditing()
{
    // The new row is removed by index; modified rows that differ are restored from m_loaded one by
    // one.
    if (m_adding && m_newRow >= 0)
        m_lines->removeLine(m_newRow);
    if (m_modifying)
        for (int row : changedRows())
            m_lines->setLine(row, m_loaded.at(row));
    finishEditing();
}

void SetupForm::focusCell(int row, const QString &field)
{
    m_grid->setCurrentRow(row);
    const QModelIndex index = m_grid->proxy()->index(row, m_lines->fieldIndex(field));
    QTableView *view = m_grid->view();
    // A frozen column's cell is shown in the frozen view, so the current index and focus must go
    // there.
    if (m_grid->view()->frozenLogicalColumns().contains(index.column()))
        view = m_grid->view()->frozenView();
    view->setCurrentIndex(index);
    view->setFocus(Qt::OtherFocusReason);
    if (m_options.testFlag(EditOnFocus))
        view->edit(index);
}

void SetupForm::commitOpenEditors()
{
    for (QTableView *view : views()) {
        if (QWidget *editor = view->indexWidget(view->currentIndex())) {
            // commitData and closeEditor are protected slots of QAbstractItemView, so they are
            // reached through the meta-object system.
            QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget *, editor));
            QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget *, editor),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        }
    }
}

void SetupForm::moveToNextCell(QTableView *view)
{
    const QModelIndex current = view->currentIndex();
    if (!current.isValid() || m_grid->isReadOnly())
        return;
    const QList<int> visible = m_grid->visibleColumns();
    const int at = visible.indexOf(current.column());
    // Visible columns 0, 2 and 5: from 2 Enter moves to 5; from 5 it stays put.
    if (at < 0 || at + 1 >= visible.size())
        return;
    const int next = visible.at(at + 1);
    QTableView *target = m_grid->view()->frozenLogicalColumns().contains(next) ? m_grid->view()->frozenView()
                                                                                : static_cast<QTableView *>(m_grid->view());
    target->setCurrentIndex(current.sibling(current.row(), next));
    target->setFocus(Qt::OtherFocusReason);
}

bool SetupForm::escapeCancels() const
{
    // EscapeCancelsEditing covers both adding and modifying; EscapeCancelsNew covers only a row
    // being added.
    return (m_options.testFlag(EscapeCancelsEditing) && (m_adding || m_modifying))
           || (m_options.testFlag(EscapeCancelsNew) && m_adding);
}

bool SetupForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *view = qobject_cast<QTableView *>(watched);
    if (view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape && escapeCancels()) {
            cancelEditing();
            // The key is consumed so the view does not act on it as well.
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_grid->isReadOnly()
            && m_options.testFlag(EnterKeyMovesOn)) {
            moveToNextCell(view);
            return true;
        }
    }
    return FunctionForm::eventFilter(watched, event);
}

} // namespace shell
