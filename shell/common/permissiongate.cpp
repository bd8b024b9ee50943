/*
 * Checks the logged-in operator's right to a function in the database and shows the default denial
 * when it is missing. It also opens a command-table command's form modally once that check passes.
 * The lookup runs inside callService, so a database failure shows its message and counts as a
 * refusal.
 */
#include "shell/common/permissiongate.h"
#include "shell/core/commandtable.h"
#include "shell/common/database.h"
#include "shell/common/formregistry.h"
#include "shell/common/modal.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/core/loginservice.h"

namespace shell {

bool passGate(QWidget *form, const QString &function, QMessageBox::Icon icon)
{
    bool granted = false;
    if (!callService(form, [&] { granted = isGranted(database(), currentOperator().code, function); }))
        return false;
    if (!granted)
        Messages::show(form, {icon, kDefaultDenial, {}, QMessageBox::Ok, QMessageBox::Ok});
    return granted;
}

bool openCommandForm(QWidget *from, const QString &caption)
{
    const Command *c = findCommand(caption);
    // A caption missing from the command table, or a command without a form key, opens nothing and
    // shows no message.
    if (!c || commandFormKey(*c).isEmpty())
        return false;
    if (!c->function.isEmpty() && !passGate(from, c->function))
        return false;
    QDialog *form = createCommandForm(*c, from);
    if (!form)
        return false;
    runModal(form);
    return true;
}

} // namespace shell
