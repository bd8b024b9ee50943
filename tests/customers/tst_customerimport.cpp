// The customer import: each refusal and warning on its row, the written forms of dates, CSV
// in GBK, the save in one transaction with its search keys.
#include "customers/customerimport.h"
#include "customers/customerservice.h"
#include "shell/core/csvtext.h"
#include "shell/core/workbook.h"
#include "store/blankdb.h"
#include "store/searchkeys.h"
#include "store/ruleerror.h"

#include "tests/support/failingtable.h"
#include "tests/support/fixtures.h"
#include "tests/support/searchkeycheck.h"
#include "tests/support/sheetcells.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QFile>
#include <QStringEncoder>
#include <QTest>

// Registers the workbook row and cell types with the meta-type system so QTest::addColumn and
// QFETCH can carry them as columns of the data-driven tests below; without these the data tables
// would not compile.
Q_DECLARE_METATYPE(shell::WorkbookRow)
Q_DECLARE_METATYPE(shell::WorkbookCell)

using namespace customers;
using namespace importtest;
using testsupport::count;
using testsupport::refusal;

namespace {

// A fixed day passed to every add and save, so dates stamped on a record, such as its creation
// date, can be compared exactly instead of depending on the clock.
const QDate kToday(2026, 5, 20);
const QString kOperator = QStringLiteral("管理员");

// Builds sheet row 1 from customerImportTitles(), one text cell per title in the same order, so
// the preview sees the header it expects; the preview does not return this row, which is why two
// data rows below give two preview rows.
WorkbookRow titleRow()
{
    QList<WorkbookCell> cells;
    for (const QString &t : customerImportTitles())
        cells.append(text(t));
    return {1, cells};
}

// A sound row of the sheet: plate, owner, a phone, a model; other cells as given.
WorkbookRow customerRow(int number, const QString &plate, const QString &owner = QStringLiteral("张三"),
                        const QHash<int, WorkbookCell> &others = {})
{
    // Starts from ImportColumnCount empty cells so every column index set below is in range; the
    // cells in others are applied last and may replace any default, plate and owner included.
    QList<WorkbookCell> cells(ImportColumnCount);
    cells[ImportPlate] = text(plate);
    cells[ImportOwner] = text(owner);
    cells[ImportPhone] = text(QStringLiteral("0755-2345678"));
    cells[ImportModel] = text(QStringLiteral("桑塔纳"));
    for (auto it = others.begin(); it != others.end(); ++it)
        cells[it.key()] = it.value();
    return {number, cells};
}

// A record filed through addCustomer before a preview, so the duplicate check against the database
// has a stored plate to hit; only plate and name are filled.
CustomerRecord onFile(const QString &plate)
{
    CustomerRecord r;
    r.plate = plate;
    r.name = QStringLiteral("李四");
    return r;
}

} // namespace

// init gives each test a fresh database and cleanup drops it, so rows saved by one test never
// change the counts seen by another.
class CustomerImportTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestDatabase> m_t;
    store::Db &db() { return m_t->db(); }
private slots:
    void init() { m_t = std::make_unique<testsupport::TestDatabase>(); }
    void cleanup() { m_t.reset(); }

    void problemsOnTheirRows_data()
    {
        // Each case describes sheet row 3, checked next to a sound row 2 with plate 粤A10001;
        // problem blocks the row from the save, warning does not, and an empty string means none.
        QTest::addColumn<WorkbookRow>("row");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("warning");
        const QString none;
        // The plate differs from row 2's only in letter case and still counts as a repeat, the
        // message naming row 2; the next case, in lower case with a trailing space, still matches
        // the record filed as 粤B00001.
        QTest::newRow("plate twice in the sheet, other case") << customerRow(3, QStringLiteral("粤a10001"))
                                                              << QStringLiteral("车牌号码与第2行相同,不能重复导入!") << none;
        QTest::newRow("plate on file") << customerRow(3, QStringLiteral("粤b00001 "))
                                       << QStringLiteral("导入的Excel表中车牌号码:=粤b00001 的客户已存在于客户资料表中,不能导入!")
                                       << none;
        // 26 copies of one Chinese character take 26 × 2 = 52 bytes in GBK, over the 50-byte limit
        // that 25 would just meet; the plate case is 2 + 1 + 29 = 32 bytes, over its 30.
        QTest::newRow("owner too wide in GBK bytes") << customerRow(3, QStringLiteral("粤A10002"), QString(26, QChar(0x5F20)))
                                                     << QStringLiteral("客户名称最长50个字节(25个汉字),请重新输入!") << none;
        QTest::newRow("plate too wide") << customerRow(3, QStringLiteral("粤A") + QString(29, QLatin1Char('9')))
                                        << QStringLiteral("车牌号码最长30个字节(15个汉字),请重新输入!") << none;
        // February 30 is well formed but does not exist, so it is refused like free words; the
        // message names the column and quotes the text as written.
        QTest::newRow("no such date") << customerRow(3, QStringLiteral("粤A10002"), QStringLiteral("张三"),
                                                     {{ImportAnnualCheck, text(QStringLiteral("2026-02-30"))}})
                                      << QStringLiteral("年审时间\"2026-02-30\"不是日期,请写成2026-03-05这样的日期!") << none;
        QTest::newRow("words for a date") << customerRow(3, QStringLiteral("粤A10002"), QStringLiteral("张三"),
                                                         {{ImportOtherReminder, text(QStringLiteral("明年三月"))}})
                                          << QStringLiteral("其它提醒时间\"明年三月\"不是日期,请写成2026-03-05这样的日期!") << none;
        // Mileage has three separate refusals: words are not a number, 1234.5 as a number cell is
        // not whole, and -5 is below zero.
        QTest::newRow("mileage in words") << customerRow(3, QStringLiteral("粤A10002"), QStringLiteral("张三"),
                                                         {{ImportMileage, text(QStringLiteral("三万"))}})
                                          << QStringLiteral("里程数\"三万\"不是数字,请在电子表格中改正!") << none;
        QTest::newRow("mileage not whole") << customerRow(3, QStringLiteral("粤A10002"), QStringLiteral("张三"),
                                                          {{ImportMileage, number(1234.5)}})
                                           << QStringLiteral("里程数\"1234.5\"必须是整数,请在电子表格中改正!") << none;
        QTest::newRow("mileage below 0") << customerRow(3, QStringLiteral("粤A10002"), QStringLiteral("张三"),
                                                        {{ImportMileage, number(-5)}})
                                         << QStringLiteral("里程数不能小于0,请在电子表格中改正!") << none;
        QTest::newRow("empty plate") << customerRow(3, QString()) << QStringLiteral("请输入车牌号码,车牌号码不能为空!") << none;
        QTest::newRow("empty owner") << customerRow(3, QStringLiteral("粤A10002"), QString())
                                     << QStringLiteral("请输入客户名称,客户名称不能为空!") << none;
        // A spreadsheet error cell is reported by its error value rather than read as the phone
        // text.
        QTest::newRow("error value") << customerRow(3, QStringLiteral("粤A10002"), QStringLiteral("张三"),
                                                    {{ImportPhone, error(QStringLiteral("#REF!"))}})
                                     << QStringLiteral("联系电话是错误值#REF!,请在电子表格中改正!") << none;
        // A VIN whose ninth character fails its check gives only a warning, so the row is still
        // counted as savable; a VIN that passes gives neither.
        QTest::newRow("VIN mistyped: a warning") << customerRow(3, QStringLiteral("粤A10002"), QStringLiteral("张三"),
                                                                {{ImportVin, text(QStringLiteral("1HGCM82633A004353"))}})
                                                 << none << QStringLiteral("VIN码第9位校验位应为5，现为3，可能有字符输错了。");
        QTest::newRow("sound VIN") << customerRow(3, QStringLiteral("粤A10002"), QStringLiteral("张三"),
                                                  {{ImportVin, text(QStringLiteral("LSVAU218XN2183294"))}})
                                   << none << none;
    }

    // Files 粤B00001, previews title, row 2 and the case row, then saves. With a problem one row is
    // saved and the table holds 2 (the filed record plus row 2); without, two are saved and it
    // holds 3. saveCustomerImport returns how many rows it wrote.
    void problemsOnTheirRows()
    {
        QFETCH(WorkbookRow, row);
        QFETCH(QString, problem);
        QFETCH(QString, warning);
        addCustomer(db(), onFile(QStringLiteral("粤B00001")), testsupport::clerk(), kToday);
        const CustomerImportPreview p = previewCustomerImport(db(), {titleRow(), customerRow(2, QStringLiteral("粤A10001")), row});
        QCOMPARE(p.rows.size(), 2);
        QCOMPARE(p.rows[0].problem, QString());
        // sheetRow keeps the number the row had in the sheet, so each message points at the
        // spreadsheet's own line.
        QCOMPARE(p.rows[1].sheetRow, 3);
        QCOMPARE(p.rows[1].problem, problem);
        QCOMPARE(p.rows[1].warning, warning);
        // problems() counts only rows with a problem; a warning alone leaves it at 0.
        QCOMPARE(p.problems(), problem.isEmpty() ? 0 : 1);
        // A row with a warning only is saved; one with a problem is not.
        QCOMPARE(saveCustomerImport(db(), p.rows, kOperator, kToday), problem.isEmpty() ? 2 : 1);
        QCOMPARE(count(db(), "客户信息表"), problem.isEmpty() ? 3 : 2);
    }

    void datesAsWritten_data()
    {
        // Every form here means 2026-03-05 except the last, where an empty cell must store
        // nothing.
        QTest::addColumn<WorkbookCell>("written");
        QTest::addColumn<QDate>("date");
        const QDate d(2026, 3, 5);
        QTest::newRow("dashes") << text(QStringLiteral("2026-03-05")) << d;
        QTest::newRow("slashes, short") << text(QStringLiteral("2026/3/5")) << d;
        QTest::newRow("dots") << text(QStringLiteral("2026.3.5")) << d;
        QTest::newRow("packed text") << text(QStringLiteral("20260305")) << d;
        // The packed eight-digit form is accepted both as text and as a number cell holding
        // 20260305.
        QTest::newRow("packed figure") << number(20260305) << d;
        QTest::newRow("chinese") << text(QStringLiteral("2026年3月5日")) << d;
        QTest::newRow("with a time (.xls date-time)") << text(QStringLiteral("2026-03-05 00:00:00")) << d;
        // A spreadsheet date cell holds days since 1899-12-30; daysTo derives that serial for
        // 2026-03-05 so no fixed number is needed. Adding 0.75 puts 18:00 on the same day, which
        // the import must drop, keeping the date.
        QTest::newRow("spreadsheet date cell") << number(QDate(1899, 12, 30).daysTo(d)) << d;
        QTest::newRow("date cell with a time") << number(QDate(1899, 12, 30).daysTo(d) + 0.75) << d;
        QTest::newRow("empty") << text(QString()) << QDate();
    }

    void datesAsWritten()
    {
        QFETCH(WorkbookCell, written);
        QFETCH(QDate, date);
        // The written form goes into the insurance-due column; the row must pass the preview, then
        // the only stored row's 购保险时间 is read back.
        const CustomerImportPreview p = previewCustomerImport(
            db(), {titleRow(), customerRow(2, QStringLiteral("粤A1"), QStringLiteral("张三"), {{ImportInsuranceDue, written}})});
        QCOMPARE(p.rows[0].problem, QString());
        saveCustomerImport(db(), p.rows, kOperator, kToday);
        const QVariant stored = db().scalar(QStringLiteral("SELECT 购保险时间 FROM 客户信息表"));
        QCOMPARE(store::toDate(stored), date);
        // Requires the column to be SQL NULL exactly when no date is expected, so an empty cell
        // never becomes a stored placeholder date.
        QCOMPARE(stored.isNull(), !date.isValid());   // an empty cell is no reminder
    }

    void savesRecordsWithKeysAndOneJournalEntry()
    {
        QList<WorkbookRow> sheet = {titleRow()};
        sheet.append(customerRow(2, QStringLiteral("粤A10001"), QStringLiteral("王小明"),
                                 {{ImportMobile, text(QStringLiteral("13800138000"))},
                                  {ImportMileage, number(56000)},
                                  {ImportAnnualCheck, text(QStringLiteral("2026/9/1"))},
                                  {ImportVin, text(QStringLiteral("LFV2A21K5A4000001"))}}));
        // A row with no cells inside the used range is skipped by the preview, so three sheet rows
        // give two preview rows.
        sheet.append(WorkbookRow{3, {}});    // a blank row of the used range
        // The apostrophe in the owner's name must survive the save like any other text.
        sheet.append(customerRow(4, QStringLiteral("粤A10002"), QStringLiteral("O'Neil")));
        const CustomerImportPreview p = previewCustomerImport(db(), sheet);
        QCOMPARE(p.rows.size(), 2);
        // Counted before the save so the check below proves one journal entry for the whole
        // import, not one per row.
        const int journal = count(db(), "操作流水表");
        QCOMPARE(saveCustomerImport(db(), p.rows, kOperator, kToday), 2);

        const CustomerRecord r = *customerByPlate(db(), QStringLiteral("粤A10001"));
        QCOMPARE(r.name, QStringLiteral("王小明"));
        QCOMPARE(r.mobile, QStringLiteral("13800138000"));
        QCOMPARE(r.phone, QStringLiteral("0755-2345678"));
        QCOMPARE(r.mileage, QStringLiteral("56000"));
        QCOMPARE(r.vin, QStringLiteral("LFV2A21K5A4000001"));
        QCOMPARE(r.annualCheck, QDate(2026, 9, 1));
        QVERIFY(!r.oilChange.isValid());
        // The second row gave no mileage and stores "0"; its creation date is the save day and its
        // department the head office name, read straight from the table.
        QCOMPARE(customerByPlate(db(), QStringLiteral("粤A10002"))->mileage, QStringLiteral("0"));
        QCOMPARE(store::toDate(db().scalar(QStringLiteral("SELECT 建档时间 FROM 客户信息表 WHERE 车牌号码 = '粤A10002'"))), kToday);
        QCOMPARE(db().scalar(QStringLiteral("SELECT 建档部门 FROM 客户信息表 WHERE 车牌号码 = '粤A10002'")).toString(),
                 store::kHeadOfficeName);
        QCOMPARE(count(db(), "操作流水表"), journal + 1);
        // One journal line records the import with the number of records it wrote.
        QCOMPARE(testsupport::journalText(db()), QStringLiteral("导入客户资料:2个客户档案"));

        // The keys, as the customer entry keeps them: found by the name's initials and by the mobile.
        QCOMPARE(testsupport::searchKeyFaults(db()), QStringList());
        // customerTyped builds the list query for typed text; the owner's name initials and the
        // first eight digits of the mobile must each bring back 粤A10001 as the first column of the
        // first row.
        for (const QString &typed : {QStringLiteral("wxm"), QStringLiteral("13800138")}) {
            const store::ListQuery q = customerTyped(db(), typed);
            QSqlQuery rows = db().exec(q.sql, q.params);
            QVERIFY2(rows.next(), qPrintable(typed));
            QCOMPARE(rows.value(0).toString(), QStringLiteral("粤A10001"));
        }
    }

    void aFailureLeavesNothing()
    {
        QList<WorkbookRow> sheet = {titleRow()};
        // Plates 粤A00001 to 粤A00700: arg pads i to five digits with zeros, so all 700 plates
        // differ and none is refused as a repeat.
        for (int i = 1; i <= 700; ++i)
            sheet.append(customerRow(i + 1, QStringLiteral("粤A%1").arg(i, 5, 10, QLatin1Char('0'))));
        const CustomerImportPreview p = previewCustomerImport(db(), sheet);
        QCOMPARE(p.savable(), 700);
        const int journal = count(db(), "操作流水表");
        {
            // The keys of the first 500 rows fail after their rows are written.
            testsupport::FailingTable broken(db(), store::kSearchKeys, testsupport::FailingTable::Insert);
            // The save must throw store::DbError, and the rows already written for the failed
            // chunk must be rolled back with the journal entry.
            QVERIFY_THROWS_EXCEPTION(store::DbError, saveCustomerImport(db(), p.rows, kOperator, kToday));
        }
        QCOMPARE(count(db(), "客户信息表"), 0);
        QCOMPARE(count(db(), "操作流水表"), journal);
        // Cancelled after the first chunk: nothing either.
        QCOMPARE(refusal([&] { saveCustomerImport(db(), p.rows, kOperator, kToday, [](int, int) { return false; }); }),
                 QStringLiteral("已取消保存,没有写入任何资料。"));
        QCOMPARE(count(db(), "客户信息表"), 0);
        QCOMPARE(count(db(), "检索简拼表"), 0);
    }

    void aPlateFiledSinceThePreviewRefusesTheSave()
    {
        const CustomerImportPreview p = previewCustomerImport(
            db(), {titleRow(), customerRow(2, QStringLiteral("粤A10001")), customerRow(3, QStringLiteral("粤A10002"))});
        // The preview saw no conflict, but 粤a10002 is filed afterwards; the save checks again and
        // refuses the whole import with the sheet row prefixed, so the sound row 2 is not written
        // either and the table keeps only the filed record.
        addCustomer(db(), onFile(QStringLiteral("粤a10002")), testsupport::clerk(), kToday);
        QCOMPARE(refusal([&] { saveCustomerImport(db(), p.rows, kOperator, kToday); }),
                 QStringLiteral("第3行: 导入的Excel表中车牌号码:=粤A10002 的客户已存在于客户资料表中,不能导入!"));
        QCOMPARE(count(db(), "客户信息表"), 1);
        // An empty row list is refused outright with kNoCustomersToImport.
        QCOMPARE(refusal([&] { saveCustomerImport(db(), {}, kOperator, kToday); }), kNoCustomersToImport);
    }

    void gbkCsvIsRead()
    {
        // Writes a header and one row as CSV text, re-encodes it to GB18030, which contains GBK,
        // stores it in a temporary file and reads it back through readWorkbook.
        QByteArray csv = shell::csvLine(customerImportTitles());
        QStringList fields(ImportColumnCount);
        fields[ImportPlate] = QStringLiteral("粤A10001");
        fields[ImportOwner] = QStringLiteral("陈大文");
        fields[ImportAddress] = QStringLiteral("深圳市福田区");
        fields[ImportPhone] = QStringLiteral("0755-2345678");
        fields[ImportOilChange] = QStringLiteral("2026/7/1");
        csv += shell::csvLine(fields);
        QStringEncoder toGbk("GB18030");
        const QByteArray gbk = toGbk(QString::fromUtf8(csv));
        // The bytes must differ from the UTF-8 text, otherwise a reader that simply assumed UTF-8
        // would pass this test too.
        QVERIFY(gbk != csv);
        QFile file(m_t->tempPath(QStringLiteral("customers-gbk.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(gbk) == gbk.size());
        file.close();
        const shell::WorkbookRead read = shell::readWorkbook(file.fileName(), {ImportColumnCount, {}});
        QVERIFY2(read.ok(), qPrintable(read.error));
        const CustomerImportPreview p = previewCustomerImport(db(), read.rows);
        QCOMPARE(p.rows.size(), 1);
        QCOMPARE(p.rows[0].problem, QString());
        QCOMPARE(p.rows[0].owner(), QStringLiteral("陈大文"));
        QCOMPARE(p.rows[0].values[ImportAddress].toString(), QStringLiteral("深圳市福田区"));
        // The date written as 2026/7/1 is already a QDate in the preview's values, so conversion
        // happens before the save.
        QCOMPARE(p.rows[0].values[ImportOilChange].toDate(), QDate(2026, 7, 1));
    }
};

JC_TEST_MAIN(CustomerImportTest)
#include "tst_customerimport.moc"
