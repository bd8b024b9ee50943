/*
 * Finds the newest PDF archived for a note number and opens it with the desktop's program, with a
 * message for each failure. The button wrapper reads the number at each click.
 */
#include "shell/common/notearchive.h"
#include "print/archive.h"
#include "shell/common/formframe.h"
#include "shell/common/gridexport.h"
#include "shell/common/messages.h"

#include <QDir>
#include <QPushButton>

namespace shell {

bool openArchivedNote(QWidget *parent, const QString &number)
{
    // The trimmed number is used both to test for a blank note and to look up the archive.
    if (number.trimmed().isEmpty()) {
        Messages::info(parent, QStringLiteral("没有可以打开存档的单据,请查清楚!"));
        return false;
    }
    const QString path = print::newestArchived(print::archiveFolder(), number.trimmed());
    if (path.isEmpty()) {
        Messages::info(parent, QStringLiteral("单据%1没有打印存档(只有打印过的单据才会存档)!").arg(number.trimmed()));
        return false;
    }
    if (!openFile(path)) {
        Messages::warning(parent, QStringLiteral("无法打开存档文件:%1,请确认已经安装PDF阅读软件.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

QPushButton *addOpenArchiveButton(FunctionForm *form, std::function<QString()> number)
{
    QPushButton *button = form->addButton(QStringLiteral("打开存档"), QStringLiteral("按下本按钮将打开本单打印时存档的PDF文件!"));
    // number() is called at each click, so it gives the note shown then. The form is the context
    // object, so the connection ends with the form.
    QObject::connect(button, &QPushButton::clicked, form, [form, number] { openArchivedNote(form, number()); });
    return button;
}

} // namespace shell
