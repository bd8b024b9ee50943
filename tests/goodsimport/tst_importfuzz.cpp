// Damaged and hostile workbooks, seeded: each gives problems or a clear error in time,
// never a crash, and the preview writes nothing to the database.
#include "shell/core/workbook.h"
#include "stock/categoryservice.h"
#include "stock/goodsimport/goodsimportservice.h"
#include "tests/goodsimport/importfixture.h"
#include "tests/shell_common/zipbuilder.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

using testsupport::count;

namespace {

// A fixed seed makes every run build the same damaged files, so a failing row name can be
// reproduced.
constexpr quint32 kSeed = 20261213;
// Each case covers both the workbook read and the preview, and must finish within 5000 ms.
constexpr qint64 kTimeLimitMs = 5000;

// Returns an empty array when the file cannot be opened; initTestCase rejects that.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ImportFuzzTest : public QObject {
    Q_OBJECT
private slots:
    // One database is shared by all rows. QtTest runs the slots in declaration order, so this
    // snapshot is taken before every case and compared in theDatabaseIsUnchanged after all of
    // them.
    void initTestCase()
    {
        m_t = std::make_unique<testsupport::TestDatabase>();
        stock::addCategory(m_t->db(), QStringLiteral("滤清器"), QStringLiteral("管理员"));
        const QString xlsx = m_t->tempPath(QStringLiteral("base.xlsx"));
        QVERIFY(importtest::writeXlsx(xlsx, importtest::fixtureValues()));
        m_xlsx = readFile(xlsx);
        m_xls = readFile(importtest::fixturePath(QStringLiteral("goods.xls")));
        QVERIFY(!m_xlsx.isEmpty() && !m_xls.isEmpty());
        m_before = snapshot();
    }
    void cleanupTestCase() { m_t.reset(); }

    // All rows draw from one generator in a fixed order, so inserting a group changes every row
    // generated after it.
    void damagedWorkbooks_data()
    {
        QTest::addColumn<QByteArray>("file");
        QRandomGenerator random(kSeed);
        // The split point is 400 bytes before the last central directory header. Flips from there
        // on hit the directory and the end record; flips before it hit the part data. A missing
        // signature gives a negative value, which the qMax calls clamp.
        const qsizetype directory = m_xlsx.lastIndexOf(QByteArray("PK\x01\x02", 4)) - 400;
        for (int i = 0; i < 150; ++i)
            QTest::addRow("xlsx truncated %d", i) << m_xlsx.left(random.bounded(int(m_xlsx.size())));
        for (int i = 0; i < 150; ++i) {
            QByteArray f = m_xlsx;
            const qsizetype from = qMax<qsizetype>(0, directory);
            for (int k = 0; k < 1 + random.bounded(4); ++k)
                f[from + random.bounded(int(f.size() - from))] ^= char(1 << random.bounded(8));
            QTest::addRow("xlsx directory flipped %d", i) << f;
        }
        for (int i = 0; i < 150; ++i) {
            QByteArray f = m_xlsx;
            for (int k = 0; k < 1 + random.bounded(4); ++k)
                f[random.bounded(int(qMax<qsizetype>(1, directory)))] ^= char(1 << random.bounded(8));
            QTest::addRow("xlsx data flipped %d", i) << f;
        }
        for (int i = 0; i < 20; ++i) {
            // declared sizes of a directory entry made huge
            QByteArray f = m_xlsx;
            qsizetype at = -1;
            // Walks to the (i % 6 + 1)th directory header. A failed search restarts at 0 and finds
            // the first header again.
            for (int k = 0; k <= i % 6; ++k)
                at = f.indexOf(QByteArray("PK\x01\x02", 4), at + 1);
            if (at >= 0)
                qToLittleEndian<quint32>(0x40000000u + random.bounded(0x3FFFFFFF), f.data() + at + 24);
            QTest::addRow("xlsx huge size %d", i) << f;
        }
        // Shared string indexes 99 and −1 against a table with a single string.
        QTest::newRow("shared string past the end") << ziptest::zip(ziptest::workbookParts(
            ziptest::sheet("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>99</v></c><c r=\"D2\" t=\"s\"><v>-1</v></c></row>"),
            ziptest::strings("<si><t>机油</t></si>")));
        QTest::newRow("10 MB cell") << ziptest::zip(ziptest::workbookParts(ziptest::sheet(
            "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" + QByteArray(10 * 1024 * 1024, 'a') + "</t></is></c></row>")));
        QByteArray wide = "<row r=\"2\">";
        for (int i = 0; i < 100000; ++i)
            wide += "<c><v>1</v></c>";
        QTest::newRow("100000 cells") << ziptest::zip(ziptest::workbookParts(ziptest::sheet(wide + "</row>")));
        QByteArray wideRef = "<row r=\"2\">";
        for (int i = 0; i < 100000; ++i)
            wideRef += "<c r=\"A2\"><v>1</v></c>";
        // All 100000 cells claim the same reference, A2.
        QTest::newRow("100000 cells on one spot") << ziptest::zip(ziptest::workbookParts(ziptest::sheet(wideRef + "</row>")));
        // Nested entities: a is 20 characters, b is 8 a's (160) and c is 8 b's (1280) inside one
        // cell.
        QTest::newRow("dtd") << ziptest::zip(ziptest::workbookParts(
            "<?xml version=\"1.0\"?><!DOCTYPE lol [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><worksheet><sheetData><row r=\"2\"><c t=\"inlineStr\"><is><t>&c;</t></is>"
            "</c></row></sheetData></worksheet>"));
        for (int i = 0; i < 150; ++i) {
            QByteArray f = m_xls;
            for (int k = 0; k < 1 + random.bounded(6); ++k)
                f[random.bounded(int(f.size()))] ^= char(1 << random.bounded(8));
            QTest::addRow("xls flipped %d", i) << f;
        }
        for (int i = 0; i < 60; ++i)
            QTest::addRow("xls truncated %d", i) << m_xls.left(8 + random.bounded(int(m_xls.size()) - 8));
    }

    void damagedWorkbooks()
    {
        QFETCH(QByteArray, file);
        QElapsedTimer timer;
        timer.start();
        shell::WorkbookOptions options;
        // Eight columns, matching the eight titles of the goods template.
        options.columns = 8;
        const shell::WorkbookRead read = shell::readWorkbookData(file, options);
        // On success every preview row is either fine or carries a problem text. On failure there
        // are no rows and the error is not empty.
        if (read.ok()) {
            const stock::ImportPreview p = stock::previewGoodsImport(m_t->db(), {QStringLiteral("滤清器"), store::kHeadOfficeName},
                                                                     read.rows);
            for (const stock::ImportRow &r : p.rows)
                QVERIFY(r.ok() || !r.problem.isEmpty());
        } else {
            QVERIFY(read.rows.isEmpty());
            QVERIFY(!read.error.isEmpty());
        }
        QVERIFY2(timer.elapsed() < kTimeLimitMs, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    }

    void theDatabaseIsUnchanged()
    {
        QCOMPARE(snapshot(), m_before);
    }

private:
    // Packs the row counts of three tables and the category's 最后编号 into one string. Any write made
    // by a preview changes it.
    QString snapshot()
    {
        store::Db &db = m_t->db();
        return QStringLiteral("%1/%2/%3/%4").arg(count(db, "物品信息表")).arg(count(db, "物品库存表")).arg(count(db, "操作流水表"))
            .arg(db.scalar(QStringLiteral("SELECT 最后编号 FROM 物品类别")).toString());
    }
    std::unique_ptr<testsupport::TestDatabase> m_t;
    QByteArray m_xlsx, m_xls;
    QString m_before;
};

JC_TEST_MAIN(ImportFuzzTest)
#include "tst_importfuzz.moc"
