#pragma once
// The frame of every function form: modal, centred on its owner, no window-frame buttons,
// a heading panel with the title (also the window title), the form's own body, a button
// row at the bottom and a two-panel status bar ("操作提示" and the hint panel). The form
// is destroyed when it closes and is left only through its buttons ("退出" closes it).
//
//   class TListDeptForm : public shell::FunctionForm {
//       TListDeptForm(QWidget *parent) : FunctionForm(parent, "部门列表") {
//           auto *layout = new QVBoxLayout(body());
//           ...
//           addButton("选择", "按下本按钮将选择选中的分支机构!");
//           addExitButton("按下本按钮将退出分支机构选择!");
//       }
//   };
//
// The form opens at its design size; the user may make it larger and move it, and each
// operator finds it (and its grids' columns) as left at the next opening on this workstation
// (shell::LayoutStore). "恢复默认布局" of a grid puts the design size back.

#include "shell/common/layoutstore.h"

#include <QDialog>
#include <QList>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStatusBar;

namespace shell {

class DataGrid;
class EnterChain;
class StatusHints;

class FunctionForm : public QDialog {
    Q_OBJECT
public:
    FunctionForm(QWidget *parent, const QString &title);

    QString title() const;
    // Sets the heading and the window title (openers retitle a form, e.g. "托修单修改").
    void setTitle(const QString &title);

    // The area between the heading and the button row; the form lays out its boxes here.
    QWidget *body() const { return m_body; }
    QHBoxLayout *buttonRow() const { return m_buttonRow; }
    // A button appended to the bottom row. An empty hint means the standard hint of the
    // caption, if it has one.
    QPushButton *addButton(const QString &caption, const QString &hint = {});
    // "退出": closes the form.
    QPushButton *addExitButton(const QString &hint = {});

    // Hints: pointing at a control writes its hint into the hint panel.
    void setHint(QWidget *control, const QString &hint);
    QString hint(QWidget *control) const;
    // What pointing at the status bar shows ("操作提示信息显示栏" unless the form says otherwise).
    void setStatusBarHint(const QString &hint);
    // Writes a result text ("修改部门保存成功！") into the hint panel.
    void showStatus(const QString &text);
    QString statusText() const;
    QStatusBar *statusBar() const { return m_statusBar; }

    // Enter moves along boxes and from the last one to mainButton.
    void setEnterChain(const QList<QWidget *> &boxes, QWidget *mainButton);
    EnterChain *enterChain() const { return m_chain; }
    // Moves the focus to the box after `box` in the Enter chain (choosers use this).
    void focusNextAfter(QWidget *box);

    // The key its layouts are kept under: the command it was opened by, else its class.
    QString layoutKey() const;
    // The size the form was designed for, known once it has been shown.
    QSize designSize() const { return m_designSize; }

protected:
    // Asked whenever the form is about to close; an entry form with unsaved work asks
    // the user and may refuse.
    virtual bool canLeave() { return true; }

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public:
    void setVisible(bool visible) override;

private:
    void restoreLayouts();
    void saveLayouts();
    void putOnScreen();
    void centreOnOwner();
    void defaultLayout(DataGrid *grid);
    QList<QPair<DataGrid *, QString>> namedGrids() const;

    QLabel *m_heading;
    QWidget *m_body;
    QWidget *m_buttonBar;
    QHBoxLayout *m_buttonRow;
    QStatusBar *m_statusBar;
    QLabel *m_hintPanel;
    StatusHints *m_hints;
    EnterChain *m_chain;
    bool m_shownOnce = false;
    QSize m_designSize;
    // Chosen when the form opens: a form opened before the login (the login itself) keeps nothing.
    LayoutStore m_layouts{QString()};
    bool m_defaultPlace = false;    // "恢复默认布局" chose the design size and place
};

} // namespace shell
