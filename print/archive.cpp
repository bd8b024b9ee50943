#include "print/archive.h"
#include "print/renderer.h"

#include <QDir>
#include <QRegularExpression>

namespace print {

namespace {

QString g_folder;

// A note number as a file name: characters no file system takes, and the wildcards the
// look-up uses, become '_'.
QString fileSafe(const QString &number)
{
    QString s = number.trimmed();
    static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|\\[\\]\\x00-\\x1f]"));
    s.replace(bad, QStringLiteral("_"));
    return s;
}

} // namespace

void setArchiveFolder(const QString &folder)
{
    g_folder = folder;
}

QString archiveFolder()
{
    return g_folder;
}

QString archiveFileName(const QString &noteNumber, const QDateTime &printedAt)
{
    return QStringLiteral("%1/%2_%3.pdf")
        .arg(printedAt.toString(QStringLiteral("yyyy")), fileSafe(noteNumber),
             printedAt.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

QString archivePages(const PageModel &model, const QString &folder, const QDateTime &printedAt, QString *error)
{
    if (model.noteNumber.trimmed().isEmpty() || folder.isEmpty() || model.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(archiveFileName(model.noteNumber, printedAt));
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("无法建立存档文件夹 %1").arg(QFileInfo(path).absolutePath());
        return {};
    }
    return writePdf(model, path, error) ? path : QString();
}

QString newestArchived(const QString &folder, const QString &noteNumber)
{
    if (folder.isEmpty() || noteNumber.trimmed().isEmpty())
        return {};
    const QDir root(folder);
    const QStringList years = root.entryList({QStringLiteral("[0-9][0-9][0-9][0-9]")}, QDir::Dirs, QDir::Name | QDir::Reversed);
    // The date and time are fixed widths: the name sorts as the time it was printed.
    const QString pattern = fileSafe(noteNumber) + QStringLiteral("_[0-9]*_[0-9]*.pdf");
    for (const QString &year : years) {
        const QDir dir(root.filePath(year));
        const QStringList files = dir.entryList({pattern}, QDir::Files, QDir::Name | QDir::Reversed);
        for (const QString &f : files) {
            // The pattern's '*' also matches a longer number's tail ("T1_" in "T1_2_...").
            static const QRegularExpression stamp(QStringLiteral("^_\\d{8}_\\d{6}\\.pdf$"));
            if (stamp.match(f.mid(fileSafe(noteNumber).size())).hasMatch())
                return dir.filePath(f);
        }
    }
    return {};
}

} // namespace print
