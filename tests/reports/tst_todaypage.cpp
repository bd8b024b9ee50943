// The today page driven as a user would: the main window shows it while no section is open,
// a card opens its form through the permission gate (or is refused without the right),
// "刷新" reads again, and the command "今日营业" opens the same page in a form.

#include "reports/forms/registerreports.h"
#include "reports/forms/todaypage.h"
#include "shell/core/commandtable.h"
#include "shell/mainwindow.h"
#include "tests/fees/feesfixture.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"
#include "workshop/fees/forms/feeforms.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace ui = testsupport::ui;
using namespace feestest;

namespace {

const QDate kToday = QDate::currentDate();

QString figureOf(reports::TodayPage *page, const QString &caption)
{
    QPushButton *card = page->card(caption);
    return card ? card->findChild<QLabel *>(QStringLiteral("figure"))->text() : QString();
}

// The main window of the fixture's operator, with the today page as its home page.
struct Window {
    QTemporaryDir backups;
    std::unique_ptr<shell::TMainForm> window;
    QStringList opened;      // class names of the forms the window's commands opened

    Window()
    {
        reports::registerReportForms();
        workshop::registerFeeForms();
        shell::WorkstationSettings s;
        s.backupFolder = backups.path();
        window = std::make_unique<shell::TMainForm>(s);
        window->setFormLauncher([this](QDialog *d) {
            opened << QString::fromLatin1(d->metaObject()->className());
            delete d;
        });
        window->showOperator();   // as after the login: the page reads the day
    }
    reports::TodayPage *page() const { return window->findChild<reports::TodayPage *>(QStringLiteral("P0")); }
};

} // namespace

class TestTodayPage : public QObject {
    Q_OBJECT
private slots:
    void homePageShowsTheDayAndRefreshes()
    {
        ui::FormFixture f(QStringLiteral("000101"), QStringLiteral("操作员"), QStringLiteral("小李"));
        addCashRow(f.db(), QStringLiteral("R1"), workshop::kBusinessRepair, kToday, Money::parse(QStringLiteral("120")), kDept, kToday);
        unpaidServiceNote(f.db(), QStringLiteral("M0001"), kToday, Money::parse(QStringLiteral("35")));
        Window w;
        QCOMPARE(w.window->currentPanel(), QStringLiteral("P0"));
        reports::TodayPage *page = w.page();
        QVERIFY(page);
        QCOMPARE(figureOf(page, QStringLiteral("今日收款")),
                 workshop::closingTotal(workshop::dailyClosing(f.db(), kToday)).total.toString2());
        QCOMPARE(figureOf(page, QStringLiteral("今日收款")), QStringLiteral("120.00"));
        QCOMPARE(figureOf(page, QStringLiteral("未收美容单")), QStringLiteral("1"));

        addCashRow(f.db(), QStringLiteral("R2"), workshop::kBusinessService, kToday, Money::parse(QStringLiteral("30")), kDept, kToday);
        QVERIFY(ui::click(page, QStringLiteral("刷新")));
        QCOMPARE(figureOf(page, QStringLiteral("今日收款")), QStringLiteral("150.00"));
        QCOMPARE(f.messages().count(), 0);
    }

    // Another workstation's save reaches the page by itself within seconds (PostgreSQL: its
    // notice; SQLite: the data version the page looks at); a hidden page waits until shown.
    void anotherWorkstationsSaveReachesThePage()
    {
        ui::FormFixture f(QStringLiteral("000101"), QStringLiteral("操作员"), QStringLiteral("小李"));
        Window w;
        w.window->show();
        reports::TodayPage *page = w.page();
        QVERIFY(page->isVisible());
        QCOMPARE(figureOf(page, QStringLiteral("今日收款")), QStringLiteral("0.00"));
        std::unique_ptr<store::Db> other = f.database().connect();
        addCashRow(*other, QStringLiteral("R1"), workshop::kBusinessRepair, kToday, Money::parse(QStringLiteral("66")), kDept, kToday);
        QTRY_COMPARE_WITH_TIMEOUT(figureOf(page, QStringLiteral("今日收款")), QStringLiteral("66.00"), 8000);

        page->hide();
        addCashRow(*other, QStringLiteral("R2"), workshop::kBusinessRepair, kToday, Money::parse(QStringLiteral("4")), kDept, kToday);
        QTest::qWait(3000);
        QCOMPARE(figureOf(page, QStringLiteral("今日收款")), QStringLiteral("66.00"));
        page->show();
        QCOMPARE(figureOf(page, QStringLiteral("今日收款")), QStringLiteral("70.00"));
        QCOMPARE(f.messages().count(), 0);
    }

    // A card opens the form of its figure only for an operator with its right; the figure
    // itself shows to everyone.
    void cardOpensItsFormThroughTheGate()
    {
        ui::FormFixture f(QStringLiteral("000101"), QStringLiteral("操作员"), QStringLiteral("小李"));
        Window w;
        QPushButton *card = w.page()->card(QStringLiteral("今日收款"));
        QVERIFY(card);
        card->click();
        QCOMPARE(f.messages().lastText(), shell::kDefaultDenial);

        f.grant(QStringLiteral("收费日报表"));
        QString opened;
        ui::onNextModal([&](QDialog *d) {
            opened = QString::fromLatin1(d->metaObject()->className());
            d->close();
        });
        card->click();
        QCOMPARE(opened, QStringLiteral("workshop::TFeeDayReportForm"));
        QCOMPARE(f.messages().count(), 1);
    }

    void commandOpensThePageInAForm()
    {
        ui::FormFixture f(QStringLiteral("000101"), QStringLiteral("操作员"), QStringLiteral("小李"));
        Window w;
        QVERIFY(!w.window->runCommand(QStringLiteral("今日营业")));
        QCOMPARE(f.messages().lastText(), shell::kDefaultDenial);
        f.grant(QStringLiteral("今日营业"));
        QVERIFY(w.window->runCommand(QStringLiteral("今日营业")));
        QCOMPARE(w.opened, QStringList{QStringLiteral("reports::TTodayForm")});

        addCashRow(f.db(), QStringLiteral("R1"), workshop::kBusinessRepair, kToday, Money::parse(QStringLiteral("88")), kDept, kToday);
        auto *form = f.show(new reports::TTodayForm(f.owner()));
        QCOMPARE(figureOf(form->page(), QStringLiteral("今日收款")), QStringLiteral("88.00"));
        QVERIFY(ui::click(form, QStringLiteral("退出")));
        ui::flushDeletes();
    }
};

JC_TEST_MAIN(TestTodayPage)
#include "tst_todaypage.moc"
