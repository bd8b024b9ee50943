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

// Opens the registered note display `className` over parent on the note `number` and waits
// until it is closed. A display offers `Q_INVOKABLE bool showNote(const QString &number)`;
// subsystems that cannot link the display's own reach it this way. False when no such form
// is registered (the caller's own message, if any, then applies).
bool openNoteDisplay(QWidget *parent, const QString &className, const QString &number);

} // namespace shell
