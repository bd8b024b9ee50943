#pragma once
// A setup form ("部门信息设置", "供销商设置", "物品类别设置", "服务类别设置", "维修项目设置"):
// the stored rows in a grid that is read-only until "新增" opens a new row alone or "修改"
// opens the rows; only "保存" stores them, through the form's service (the grid itself
// never adds or stores a row). The base reads the rows and keeps them as loaded, so a form
// finds the rows the user changed, puts them back on Esc, and asks before leaving unsaved
// work; Enter after typing in a cell moves on to the next shown cell.
//
//   TInitDeptInfoForm::TInitDeptInfoForm(QWidget *parent)
//       : SetupForm(parent, "部门信息设置", deptFields(), deptColumns()) { ... buttons ...; reload(); }
//   QList<QVariantMap> TInitDeptInfoForm::storedRows() { ... the service's rows ... }
//   void TInitDeptInfoForm::addNew() {
//       if (isAdding()) { shell::Messages::info(this, "..."); return; }
//       if (reload())
//           shell::callService(this, [&] { beginAdding({{"部门编号", nextDepartmentCode(db)}}, "部门名称"); });
//   }
//   void TInitDeptInfoForm::save() {
//       commitOpenEditors();
//       ... the service call with the new row or changedRows() ...
//       finishEditing();
//       reload();
//   }
//   void TInitDeptInfoForm::remove() {
//       if (!shell::callService(this, [] { checkDeleteDepartment(shell::currentOperator()); }))
//           return;                                   // the service's refusal; nothing asked
//       if (!confirmDelete("若删除部门,可能会影响整个系统使用！小心删除！")) return;
//       ...
//   }
//
// The buttons run the form's addNew(), modify(), remove() and save():
//
//   addActionButtons({{Action::Add, "按本按钮新增部门信息!"}, {Action::Modify, "..."},
//                     {Action::Delete, "..."}, {Action::Save, "..."}}, "按本按钮退出!");
//
// What the forms say and refuse ("请先保存后再进行新增") stays theirs; who may delete is
// the service's rule.

#include "shell/common/formframe.h"
#include "shell/common/gridcolumn.h"
#include "shell/core/linemodel.h"

class QTableView;

namespace shell {

class DataGrid;

// The rows of a setup grid: only the row being added or modified, or every row while
// modifying them all, takes edits.
class SetupLines : public shell::LineModel {
    Q_OBJECT
public:
    using LineModel::LineModel;

    static constexpr int kNone = -1;
    static constexpr int kAll = -2;
    void setEditableRow(int row) { m_editable = row; }
    int editableRow() const { return m_editable; }

    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int m_editable = kNone;
};

class SetupForm : public FunctionForm {
    Q_OBJECT
public:
    enum Option {
        NoOption = 0x0,
        EnterKeyMovesOn = 0x1,          // Enter on a cell not being typed in moves on too
        EscapeCancelsNew = 0x2,         // Esc in the grid while adding gives the new row up
        EscapeCancelsEditing = 0x4,     // Esc in the grid or in a cell's editor gives the new row or the changes up
        EditOnFocus = 0x8,              // the cell the form puts the focus on opens its editor
    };
    Q_DECLARE_FLAGS(Options, Option)

    // Which rows "修改" opens.
    enum class Scope { AllRows, CurrentRow };
    // The action buttons, captioned "新增", "修改", "删除", "保存".
    enum class Action { Add, Modify, Delete, Save };

    // What the action buttons run; a form overrides those it has.
    virtual void addNew() {}
    virtual void modify() {}
    virtual void remove() {}
    virtual void save() {}

    DataGrid *grid() const { return m_grid; }
    bool isAdding() const { return m_adding; }
    bool isModifying() const { return m_modifying; }

    // Esc (as the options say): the new row goes and changed rows are as loaded again;
    // nothing is stored.
    virtual void cancelEditing();

protected:
    // The grid fills the body, shows `columns` of the rows and starts read-only.
    SetupForm(QWidget *parent, const QString &title, const QList<shell::LineField> &fields,
              const QList<GridColumn> &columns, Options options = NoOption);

    // The stored rows, field name to value, from the form's service. May throw store::DbError.
    virtual QList<QVariantMap> storedRows() = 0;
    // Called when the grid opens for editing and when it is read-only again (e.g. to hold
    // a category grid still while one of its items is open).
    virtual void editingChanged(bool editing) { Q_UNUSED(editing) }

    // The form's action buttons in the order given, each with its hint (empty: the
    // caption's standard hint), then "退出" with exitHint.
    void addActionButtons(const QList<std::pair<Action, QString>> &buttons, const QString &exitHint = {});

    SetupLines *lines() const { return m_lines; }
    int newRow() const { return m_newRow; }     // -1 unless adding

    // Reads the stored rows into the grid and keeps them as loaded. A database failure is
    // shown and false returned (the grid is then empty).
    bool reload();
    // The rows whose values differ from those loaded (text left empty and no value at
    // all count as the same). The new row is not among them.
    QList<int> changedRows() const;
    // The row as it was loaded (empty for the new row).
    QVariantMap loadedLine(int row) const;
    // After a save that does not read the rows again: the row as it is now counts as loaded.
    void keepAsLoaded(int row);
    // After a deletion that does not read the rows again: the row goes from the grid.
    void dropRow(int row);
    // Whether leaving now would lose typing: the new row, or changed rows while modifying.
    bool hasUnsavedWork();
    // The question before a deletion ("系统提示", warning icon); true for "是".
    bool confirmDelete(const QString &question);

    // "新增": appends the new row with these values, opens it alone and puts the focus on
    // its `focusField` cell. Returns the row.
    int beginAdding(const QVariantMap &values, const QString &focusField);
    // "修改": the rows take edits (every row, or only the current one); the focus goes to
    // `focusField` of the current row (the first row when none is current).
    void beginModifying(const QString &focusField, Scope scope = Scope::AllRows);
    // After a save, a cancel or a deletion: no row takes edits, the grid is read-only.
    void finishEditing();

    void focusCell(int row, const QString &field);
    // A cell still being typed in counts as typed (before a save or the leave question).
    void commitOpenEditors();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QTableView *> views() const;      // the scrolling view and the frozen one
    void moveToNextCell(QTableView *view);
    bool escapeCancels() const;

    Options m_options;
    SetupLines *m_lines;
    DataGrid *m_grid;
    QList<QVariantMap> m_loaded;            // the rows as read, parallel to the stored rows of the grid
    int m_newRow = -1;
    bool m_adding = false;
    bool m_modifying = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SetupForm::Options)

} // namespace shell
