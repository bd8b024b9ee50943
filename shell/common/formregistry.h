#pragma once
// Forms by function name: the command table registers how each function's form is made,
// so the main window, a launcher or a test can open any form by its name.

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QDialog;
class QWidget;

namespace shell {

struct Command;   // shell/core/commandtable.h

using FormFactory = std::function<QDialog *(QWidget *parent)>;

// A later registration of the same name replaces the earlier one.
void registerForm(const QString &functionName, FormFactory factory);
bool hasForm(const QString &functionName);
// The new form (not yet shown), or nullptr for an unknown name.
QDialog *createForm(const QString &functionName, QWidget *parent);
QStringList registeredForms();

// Registers Form under each of its names: its class name and the function names the
// command table gates it by.
//   shell::registerFormClass<TEnterOutNoteForm>({"TEnterOutNoteForm", "物品出库"});
template <class Form> void registerFormClass(std::initializer_list<const char *> names)
{
    const FormFactory make = [](QWidget *parent) -> QDialog * { return new Form(parent); };
    for (const char *name : names)
        registerForm(QString::fromUtf8(name), make);
}

// The key a command's form is registered under: its form class, else its function name,
// else its caption; empty when none is registered.
QString commandFormKey(const Command &command);
// The form a command opens (not yet shown): headed as the command heads it, tagged with the
// command's caption (property "command") and deleted when it closes; nullptr when none is
// registered.
QDialog *createCommandForm(const Command &command, QWidget *parent);

// Opens the registered note display `className` over parent on the note `number` and waits
// until it is closed. A display offers `Q_INVOKABLE bool showNote(const QString &number)`;
// subsystems that cannot link the display's own reach it this way. False when no such form
// is registered (the caller's own message, if any, then applies).
bool openNoteDisplay(QWidget *parent, const QString &className, const QString &number);

} // namespace shell
