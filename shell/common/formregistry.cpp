/*
 * Keeps a process-wide table from names to form factories. registerForm fills it, replacing
 * earlier entries under the same name, and createForm looks up a name and calls its factory with
 * the parent. For a command, commandFormKey picks the first of its form class, function and
 * caption that is registered, and createCommandForm then titles and tags the new form.
 * openNoteDisplay creates a form by class name, calls its showNote slot by name and runs it
 * modally.
 */
#include "shell/common/formregistry.h"

#include "shell/common/formframe.h"
#include "shell/common/modal.h"
#include "shell/core/commandtable.h"

#include <QDialog>
#include <QMap>

namespace shell {

namespace {
QMap<QString, FormFactory> &factories()
{
    // A function-local static is built on first use, so registrations made during other static
    // initialisation find the map ready.
    static QMap<QString, FormFactory> map;
    return map;
}
} // namespace

void registerForm(const QString &functionName, FormFactory factory)
{
    // QMap::insert overwrites an existing key, which gives a later registration priority.
    factories().insert(functionName, std::move(factory));
}

bool hasForm(const QString &functionName)
{
    return factories().contains(functionName);
}

QDialog *createForm(const QString &functionName, QWidget *parent)
{
    const auto it = factories().constFind(functionName);
    return it == factories().cend() ? nullptr : (*it)(parent);
}

QStringList registeredForms()
{
    return factories().keys();
}

QString commandFormKey(const Command &c)
{
    // The first non-empty registered key wins. With an empty form class and a registered function
    // name, the function name is used even if the caption is registered too.
    for (const QString &key : {c.formClass, c.function, c.caption})
        if (!key.isEmpty() && hasForm(key)) return key;
    return {};
}

QDialog *createCommandForm(const Command &c, QWidget *parent)
{
    const QString key = commandFormKey(c);
    QDialog *form = key.isEmpty() ? nullptr : createForm(key, parent);
    if (!form)
        return nullptr;
    // FunctionForm::layoutKey reads this property, so saved layouts follow the command's caption.
    form->setProperty("command", c.caption);
    if (!c.heading.isEmpty()) {
        if (auto *ff = qobject_cast<FunctionForm *>(form)) ff->setTitle(c.heading);
        else form->setWindowTitle(c.heading);
    }
    // This is set here as well, so dialogs not derived from FunctionForm are also deleted when
    // they close.
    form->setAttribute(Qt::WA_DeleteOnClose, true);
    return form;
}

bool openNoteDisplay(QWidget *parent, const QString &className, const QString &number)
{
    QDialog *display = createForm(className, parent);
    if (!display)
        return false;
    QMetaObject::invokeMethod(display, "showNote", Q_ARG(QString, number));
    runModal(display);
    // True means the form was made and run, whatever showNote did with the number.
    return true;
}

} // namespace shell
