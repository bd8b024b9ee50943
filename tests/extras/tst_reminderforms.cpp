/*
 * Tests two customer reminder forms against orders placed at dates counted back from today. One
 * test covers the client form's mileage-due view, the other the call-list form's CSV export. A
 * customer's daily distance comes from the mileage and days between two orders. The next service
 * falls where the service interval is reached at that rate, past the last order.
 */
#include "customers/forms/alterclientform.h"
#include "customers/forms/calllistform.h"
#include "customers/forms/registercustomers.h"

#include "shell/common/datagrid.h"
#include "shell/core/shopsettings.h"
#include "tests/extras/reminderfixture.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "tests/support/testdb.h"

using namespace customers;
namespace ui = testsupport::ui;
using namespace remindertest;

namespace {

// Dates relative to today keep each order a fixed number of days before the current date, which
// the forms use.
QDate daysAgo(int days)
{
    return QDate::currentDate().addDays(-days);
}

} // namespace

class ReminderFormsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test slot, so the forms can be opened by class name.
    void init() { registerCustomerForms(); }

    // "按里程保养到期" lists the customer due by mileage with the estimate, not the one-order one.
    void mileageKind()
    {
        ui::FormFixture f;
        addCustomer(f.db(), QStringLiteral("湘A50001"), QStringLiteral("王五"), QStringLiteral("13800000001"));
        addReceivedOrder(f.db(), QStringLiteral("T1"), QStringLiteral("湘A50001"), daysAgo(98), 10000);
        // 1500 km in 30 days is 50 km a day; with a 5000 km interval that is 100 days past the
        // last order, 68 days ago.
        addReceivedOrder(f.db(), QStringLiteral("T2"), QStringLiteral("湘A50001"), daysAgo(68), 11500);   // 50 km a day: due in 32 days
        addCustomer(f.db(), QStringLiteral("湘A50002"), QStringLiteral("赵六"), QString());
        addReceivedOrder(f.db(), QStringLiteral("T3"), QStringLiteral("湘A50002"), daysAgo(130), 10000);
        // The same rate, but the last order was 100 days ago, so this customer is due today at
        // 16500 km.
        addReceivedOrder(f.db(), QStringLiteral("T4"), QStringLiteral("湘A50002"), daysAgo(100), 11500);   // due in 0 days
        addCustomer(f.db(), QStringLiteral("湘A50003"), QStringLiteral("孙七"), QString());
        // One order gives no daily rate, so this customer is never listed by mileage.
        addReceivedOrder(f.db(), QStringLiteral("T5"), QStringLiteral("湘A50003"), daysAgo(400), 3000);

        auto *form = qobject_cast<TAlterClientForm *>(f.open(QStringLiteral("TAlterClientForm")));
        QVERIFY(form);
        QVERIFY(ui::click(form, QStringLiteral("按里程保养到期")));
        QVERIFY(form->isMileageShown());
        shell::DataGrid *grid = form->grid();
        // Only the customer due today is listed, not the one due in 32 days.
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->value(0, QStringLiteral("车牌号码")).toString(), QStringLiteral("湘A50002"));
        QCOMPARE(grid->displayText(0, QStringLiteral("预计保养日期")), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(grid->displayText(0, QStringLiteral("预计保养里程")), QStringLiteral("16500"));
        QStringList titles;
        for (int column : grid->visibleColumns())
            titles << grid->columnTitle(column);
        // Columns of the other reminder kind are hidden in this view.
        QVERIFY(!titles.contains(QStringLiteral("换机油时间")));

        QVERIFY(ui::click(form, QStringLiteral("保养到期")));
        QVERIFY(!form->isMileageShown());
        // The plain due view lists none of these customers.
        QCOMPARE(grid->rowCount(), 0);
    }

    // The call list of the next 40 days, exported as CSV.
    void callListCsv()
    {
        ui::FormFixture f;
        // The comma in the name checks that the field is quoted in the CSV.
        addCustomer(f.db(), QStringLiteral("湘A50001"), QStringLiteral("王,五"), QStringLiteral("13800000001"));
        addReceivedOrder(f.db(), QStringLiteral("T1"), QStringLiteral("湘A50001"), daysAgo(98), 10000);
        addReceivedOrder(f.db(), QStringLiteral("T2"), QStringLiteral("湘A50001"), daysAgo(68), 11500);
        auto *form = f.show(new TCallListForm(f.owner()));
        const QDate today = QDate::currentDate();
        // Forty days ahead takes in the customer due in 32 days.
        form->setPeriod(today, today.addDays(40));
        QCOMPARE(form->grid()->rowCount(), 1);
        QTemporaryDir dir;
        const QString path = form->exportCsv(dir.filePath(QStringLiteral("calls.csv")));
        QCOMPARE(path, dir.filePath(QStringLiteral("calls.csv")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Worked from the configured interval: with 5000, days is 100, the date is today−68+100 =
        // today+32 and the mileage 16500.
        const int km = 11500 + shell::serviceIntervalKm();
        const int days = int(std::ceil(shell::serviceIntervalKm() / 50.0));
        // Expected: a UTF-8 byte-order mark, CRLF line ends, the quoted name and an empty 联系电话.
        QCOMPARE(file.readAll(),
                 QByteArray("\xEF\xBB\xBF")
                     + QStringLiteral("客户姓名,车牌号码,联系电话,手机号码,到期事项,到期日期,到期里程\r\n"
                                      "\"王,五\",湘A50001,,13800000001,按里程保养到期,%1,%2\r\n")
                           .arg(today.addDays(-68 + days).toString(Qt::ISODate))
                           .arg(km)
                           .toUtf8());

        // Nobody is due in this period: the export returns empty, shows the message and creates no
        // file.
        form->setPeriod(today.addDays(100), today.addDays(101));
        QVERIFY(form->exportCsv(dir.filePath(QStringLiteral("none.csv"))).isEmpty());
        QCOMPARE(f.messages().lastText(), QStringLiteral("所选期间没有到期的客户,请重新选择期间!"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.csv"))));
    }
};

JC_TEST_MAIN(ReminderFormsTest)
#include "tst_reminderforms.moc"
