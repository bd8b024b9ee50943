/*
 * Tests the note archive of printed notes. It covers how a note number and print time become a
 * year folder and file name, and that only a numbered note is written as a PDF. It also covers how
 * the newest archived print of a number is found, and that the preview dialog archives only when
 * it really prints. Other tests check how the archive folder and service interval are read from a
 * settings file, and what opening an archived note does when none is kept. Tests that set the
 * process-wide archive folder or file opener reset it at their end, so later tests see the default
 * again.
 */
#include "print/archive.h"
#include "print/examplenote.h"
#include "print/forms/preview.h"
#include "shell/common/gridexport.h"
#include "shell/common/notearchive.h"
#include "shell/core/settings.h"
#include "shell/core/shopsettings.h"
#include "tests/support/ui/formfixture.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include "tests/support/testdb.h"

namespace {

// One fixed print time shared by every test so expected names never change: it shows as
// 20260520_093005 in file names and puts files under the 2026 folder.
const QDateTime kPrinted(QDate(2026, 5, 20), QTime(9, 30, 5));

// Creates a small file at a path relative to folder, making missing subfolders first; only its
// name matters to the lookups that use it.
void touch(const QString &folder, const QString &name)
{
    QDir().mkpath(QFileInfo(QDir(folder).filePath(name)).absolutePath());
    QFile f(QDir(folder).filePath(name));
    // A failed QVERIFY here leaves this helper only, but still marks the calling test as failed.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
}

// Returns the first five bytes of the file, or an empty array when it cannot be opened, so a
// missing file fails the "%PDF-" comparison.
QByteArray head(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(5) : QByteArray();
}

} // namespace

class NoteArchiveTest : public QObject {
    Q_OBJECT
private slots:
    void fileName_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        // The name is the print year as folder, then number, date yyyyMMdd and time HHmmss joined
        // by underscores.
        QTest::newRow("plain") << "JS2026000123" << "2026/JS2026000123_20260520_093005.pdf";
        QTest::newRow("spaces trimmed") << " RK0001 " << "2026/RK0001_20260520_093005.pdf";
        QTest::newRow("no folders from a number") << "A/B\\C:D*?" << "2026/A_B_C_D___20260520_093005.pdf";
    }

    void fileName()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QCOMPARE(print::archiveFileName(number, kPrinted), name);
    }

    // A numbered note is written whole as a PDF under its name; an unnumbered one is not kept.
    void writesPdf()
    {
        QTemporaryDir dir;
        const QString path =
            print::archivePages(print::withNoteNumber(print::buildExampleNote(3), QStringLiteral("JS2026000123")),
                                dir.path(), kPrinted);
        // The result is the full path of the written file.
        QCOMPARE(path, dir.filePath(QStringLiteral("2026/JS2026000123_20260520_093005.pdf")));
        // Over 1000 bytes shows a rendered document, not just a header line like the ones touch
        // writes.
        QVERIFY(QFileInfo(path).size() > 1000);
        QCOMPARE(head(path), QByteArray("%PDF-"));
        // Exactly one file in the year folder: nothing but the finished PDF is left beside it.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("2026"))).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});

        // Without a note number nothing is written and the result is empty.
        QVERIFY(print::archivePages(print::buildExampleNote(3), dir.path(), kPrinted).isEmpty());

        QString error;
        // An existing file is passed as the folder, so writing must fail, return empty and fill
        // the error text.
        QVERIFY(print::archivePages(print::withNoteNumber(print::buildExampleNote(3), QStringLiteral("X1")),
                                    dir.filePath(QStringLiteral("2026/JS2026000123_20260520_093005.pdf")), kPrinted,
                                    &error)
                    .isEmpty());
        QVERIFY(!error.isEmpty());
    }

    // The newest print of the number itself, across years; a longer number sharing its
    // start is another note.
    void newest()
    {
        QTemporaryDir dir;
        // JS1 has prints in two years, newest 2026-01-05 16:30:00; JS10 and JS1_2 begin with JS1
        // but are dated later, and JS2 has only a .part file.
        touch(dir.path(), QStringLiteral("2025/JS1_20251230_170000.pdf"));
        touch(dir.path(), QStringLiteral("2026/JS1_20260105_080000.pdf"));
        touch(dir.path(), QStringLiteral("2026/JS1_20260105_163000.pdf"));
        touch(dir.path(), QStringLiteral("2026/JS10_20260301_080000.pdf"));
        touch(dir.path(), QStringLiteral("2026/JS1_2_20260401_080000.pdf"));
        touch(dir.path(), QStringLiteral("2026/JS2_20240101_080000.pdf.part"));
        // Getting the 16:30 file and not the later JS10 or JS1_2 ones shows the number is matched
        // whole, not as a prefix.
        QCOMPARE(print::newestArchived(dir.path(), QStringLiteral("JS1")),
                 dir.filePath(QStringLiteral("2026/JS1_20260105_163000.pdf")));
        QCOMPARE(print::newestArchived(dir.path(), QStringLiteral("JS10")),
                 dir.filePath(QStringLiteral("2026/JS10_20260301_080000.pdf")));
        // A .pdf.part file does not count as an archived print.
        QCOMPARE(print::newestArchived(dir.path(), QStringLiteral("JS2")), QString());
        QCOMPARE(print::newestArchived(dir.path(), QStringLiteral("JS3")), QString());
        // A folder that does not exist gives an empty result.
        QCOMPARE(print::newestArchived(dir.filePath(QStringLiteral("none")), QStringLiteral("JS1")), QString());
    }

    // The previewer keeps the note when it was printed, not when only looked at.
    void previewerArchivesWhenPrinted()
    {
        QTemporaryDir dir;
        // Points the process-wide archive folder at the temporary folder, which the dialog writes
        // into.
        print::setArchiveFolder(dir.path());
        const print::PageModel model = print::withNoteNumber(print::buildExampleNote(2), QStringLiteral("RK0007"));
        {
            // Each dialog sits in its own scope, so it is destroyed before the archive is checked.
            print::PreviewDialog looked(model);
            looked.reject();
        }
        QCOMPARE(print::newestArchived(dir.path(), QStringLiteral("RK0007")), QString());
        {
            print::PreviewDialog printed(model);
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            // The printer's own output file does not carry the note number, so the lookup below
            // can only find the archived copy.
            printer.setOutputFileName(dir.filePath(QStringLiteral("printer-out.pdf")));
            QVERIFY(printed.printNote(printer));
        }
        const QString path = print::newestArchived(dir.path(), QStringLiteral("RK0007"));
        QVERIFY(!path.isEmpty());
        QCOMPARE(head(path), QByteArray("%PDF-"));
        print::setArchiveFolder({});
    }

    // The settings from Database.bin, with their defaults for what is missing or wrong.
    void settings_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("archive");   // relative to the file's folder
        // With nothing set, the interval is 5000 and 打印存档 sits beside the default backup folder.
        QTest::newRow("nothing set") << "" << 5000 << "打印存档";
        // '@' is replaced by the temporary folder before writing, so the folders in the file are
        // absolute.
        QTest::newRow("both set") << "[Reminder]\nServiceIntervalKm=7500\n[Archive]\nFolder=@/存档\n" << 7500 << "存档";
        // With only a backup folder, 打印存档 goes into that folder's parent: u/备份 gives u/打印存档.
        QTest::newRow("beside the backups") << "[Backup]\nFolder=@/u/备份\n" << 5000 << "u/打印存档";
        QTest::newRow("not a number") << "[Reminder]\nServiceIntervalKm=abc\n" << 5000 << "打印存档";
        // A value that is not a number, or a negative one, falls back to 5000.
        QTest::newRow("negative") << "[Reminder]\nServiceIntervalKm=-5\n" << 5000 << "打印存档";
    }

    void settings()
    {
        QFETCH(QString, ini);
        QFETCH(int, interval);
        QFETCH(QString, archive);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Database.bin"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // With neither section set, the expected folder hangs off the default backup folder's
        // parent and not the temporary folder.
        const bool defaultBackups = !ini.contains(QStringLiteral("[Backup]")) && !ini.contains(QStringLiteral("[Archive]"));
        f.write(QString(ini).replace(u'@', dir.path()).toUtf8());
        f.close();
        QCOMPARE(shell::serviceIntervalKm(path), interval);
        if (defaultBackups)
            QCOMPARE(QDir::cleanPath(shell::noteArchiveFolder(path)),
                     QFileInfo(QDir::cleanPath(shell::defaultBackupFolder())).dir().filePath(archive));
        else
            QCOMPARE(QDir::cleanPath(shell::noteArchiveFolder(path)), QDir(dir.path()).filePath(archive));
    }

    // "打开存档" opens the newest print, or says none is kept.
    void openArchived()
    {
        testsupport::ui::FormFixture f;
        QTemporaryDir dir;
        print::setArchiveFolder(dir.path());
        touch(dir.path(), QStringLiteral("2026/JS5_20260105_080000.pdf"));
        touch(dir.path(), QStringLiteral("2026/JS5_20260106_080000.pdf"));
        QStringList opened;
        // Records each path and reports success, so no real viewer is started.
        shell::setFileOpener([&](const QString &path) { opened << path; return true; });
        // Of the two JS5 prints, the one from 2026-01-06 is opened.
        QVERIFY(shell::openArchivedNote(f.owner(), QStringLiteral("JS5")));
        QCOMPARE(opened, QStringList{dir.filePath(QStringLiteral("2026/JS5_20260106_080000.pdf"))});
        // With no JS6 print the call fails, shows a message and leaves the opener unused.
        QVERIFY(!shell::openArchivedNote(f.owner(), QStringLiteral("JS6")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("单据JS6没有打印存档(只有打印过的单据才会存档)!"));
        QCOMPARE(opened.size(), 1);
        // Resets both process-wide settings for the tests that follow.
        shell::setFileOpener({});
        print::setArchiveFolder({});
    }
};

JC_TEST_MAIN(NoteArchiveTest)
#include "tst_notearchive.moc"
