/*
 * Works out a save path: the suggested name inside the last folder saved to, given either to a
 * test hook, taken as is under message-box test hooks, or offered in the file dialog. The result
 * gets the chosen filter's suffix when it ends in none of the listed ones. Its folder is written
 * to an INI file in the user's configuration folder for the next call.
 */
#include "shell/common/savepath.h"
#include "shell/common/messages.h"
#include "shell/core/settings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace shell {

namespace {

SavePathHook &savePathHook()
{
    // A function-local static, created on first use and kept for the program's run;
    // setSavePathHook replaces it.
    static SavePathHook hook;
    return hook;
}

QString foldersFile()
{
    return userConfigFolder() + QStringLiteral("/最近文件夹.ini");
}

const QString kLastSaveKey = QStringLiteral("Save/Folder");

// "Excel 工作簿 (*.xlsx)" -> ".xlsx"
QString suffixOf(const QString &filter)
{
    // The first "*." pattern of letters or digits wins; a filter such as "All files (*)" has none
    // and yields an empty suffix.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\*(\\.[A-Za-z0-9]+)")).match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

void setSavePathHook(SavePathHook hook)
{
    savePathHook() = std::move(hook);
}

QString lastSaveFolder()
{
    const QString kept = QSettings(foldersFile(), QSettings::IniFormat).value(kLastSaveKey).toString();
    // A remembered folder that no longer exists is passed over.
    if (!kept.isEmpty() && QFileInfo(kept).isDir())
        return kept;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When the documents location is unknown or cannot be created, the home folder is used.
    return !documents.isEmpty() && QDir().mkpath(documents) ? documents : QDir::homePath();
}

QString askSavePath(QWidget *parent, const QString &caption, const QString &suggestedName, const QStringList &filters)
{
    const QString suggested = QDir(lastSaveFolder()).filePath(suggestedName);
    // With no filters this is empty, so no suffix is ever added.
    QString chosenFilter = filters.value(0);
    QString path;
    if (savePathHook())
        path = savePathHook()(suggested);
    else if (Messages::hasTestHook())
        path = suggested;
    else
        path = QFileDialog::getSaveFileName(parent, caption, suggested, filters.join(QStringLiteral(";;")), &chosenFilter);
    if (path.isEmpty())
        return {};
    // A name typed without a suffix gets the chosen filter's; one with a listed suffix keeps it.
    bool listed = false;
    for (const QString &filter : filters)
        listed = listed || (!suffixOf(filter).isEmpty() && path.endsWith(suffixOf(filter), Qt::CaseInsensitive));
    // With filters *.xlsx and *.csv, "report" chosen under *.csv becomes "report.csv", while
    // "report.XLSX" stays as typed because the match ignores case.
    if (!listed)
        path += suffixOf(chosenFilter);
    const QString folder = QFileInfo(path).absolutePath();
    // Only an existing folder is remembered; the INI file's own folder is created first so the
    // setting has somewhere to be written.
    if (QFileInfo(folder).isDir()) {
        QDir().mkpath(QFileInfo(foldersFile()).absolutePath());
        QSettings(foldersFile(), QSettings::IniFormat).setValue(kLastSaveKey, folder);
    }
    return path;
}

} // namespace shell
