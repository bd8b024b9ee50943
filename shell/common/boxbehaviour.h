#pragma once
// Behaviours of boxes, declared once where the form lays the box out instead of coded in an
// eventFilter per form, so every box of every form behaves alike.
//
//   shell::onLeave(m_code, [this] { lookUpCode(); }, {exitButton});
//   shell::onEnter(m_quantity, [this] { showAmount(); });
//   shell::onChoose(m_supplier, [this] { chooseSupplier(); });
//
// Leaving a box means the focus moved on inside the form: Tab, Enter along the chain, a click
// on another box or button. The window losing the focus (another window, a chooser or a
// message box opening over it), a pop-up taking it (a calendar, a drop-down list) and a form
// that is not shown are not leaving: the user comes back to the same box. Neither is the
// focus moving while the box's own action runs (a look-up that puts the focus elsewhere).

#include <QList>
#include <QString>
#include <Qt>
#include <functional>

class QLineEdit;
class QWidget;

namespace shell {

// Runs action when the focus leaves box, except when it moves to one of `except` (a "退出"
// button: leaving the form needs no look-up).
void onLeave(QWidget *box, std::function<void()> action, const QList<QWidget *> &except = {});

// Runs action when the focus comes into box from elsewhere in the form (the window coming
// back to the box is not entering it).
void onEnter(QWidget *box, std::function<void()> action);

struct ChooseOptions {
    Qt::Key key = Qt::Key_F1;   // the key that opens the chooser, besides a double-click
    bool clearable = false;     // Delete or Backspace empties the (read-only) box
};

// A chooser box: a double-click on it or the key in it runs open (which opens the chooser).
// A disabled box opens nothing.
void onChoose(QWidget *box, std::function<void()> open, const ChooseOptions &options = {});

// A chooser box with its "…" button beside it (named buttonName for screen readers): a
// double-click, F1 or the button runs open. Returns the holder of both, to be laid out
// where the box goes (the box's label stays the buddy of the box itself).
QWidget *withChooserButton(QWidget *box, const QString &buttonName, std::function<void()> open);

// A VIN box: when the focus leaves it, a 17-character VIN that breaks the VIN rules
// (shell/core/vincheck.h) gives a warning with the reason. The clerk may keep it (the
// plate on the vehicle may really read so); the same text is not warned about twice.
void checksVin(QLineEdit *box);

} // namespace shell
