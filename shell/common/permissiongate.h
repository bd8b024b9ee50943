#pragma once
// The permission gate for a function a form opens from inside itself ("新建物品" opens
// "物品信息设置"): the operator's right to it, or the default denial.
//
//   if (!shell::passGate(this, "物品信息设置"))
//       return;

#include <QMessageBox>

class QWidget;

namespace shell {

// True when the operator holds the right to `function`. Otherwise shows the default denial
// with `icon` (the notes document information or warning boxes) and returns false; a
// database failure shows the error box and returns false.
bool passGate(QWidget *form, const QString &function, QMessageBox::Icon icon = QMessageBox::Warning);

// Opens the form of the command-table command `caption` from inside a form or a page, modally,
// after passGate on the command's function (a command without one opens for everyone).
// False when refused or when its form is not registered.
bool openCommandForm(QWidget *from, const QString &caption);

} // namespace shell
