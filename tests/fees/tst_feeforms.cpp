/*
 * Drives the fee forms the way a cashier would, against the database of a `ui::FormFixture`. Forms
 * are opened by their registered class name, filled with `ui::type`, and worked with `ui::click`
 * on button captions. A dialog is answered by a callback queued with `ui::onNextModal` before the
 * click that opens it. Each test builds its own fixture, seeds notes with the fees fixture
 * helpers, and then checks grid columns, footers, the last message, the journal and the database.
 * `initTestCase` must register the form factories before any `open` can find them.
 */
#include "tests/fees/feesfixture.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"
#include "admin/dept/forms/registerdeptforms.h"
#include "shell/common/chooser.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/gridexport.h"
#include "shell/common/gridview.h"
#include "shell/common/operatorcontext.h"
#include "workshop/fees/forms/closingforms.h"
#include "workshop/fees/forms/feeforms.h"
#include "workshop/fees/forms/feequeryform.h"
#include "workshop/fees/forms/receivableforms.h"
#include "workshop/queries/forms/notedisplayforms.h"
#include "workshop/settlements/forms/settlementforms.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace workshop;
using namespace feestest;
namespace ui = testsupport::ui;

namespace {

// Loads every row with `fetchAll` first, then collects the field's text row by row. The grid order
// is kept because callers compare whole ordered lists.
QStringList column(shell::DataGrid *grid, const QString &field)
{
    grid->fetchAll();
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->value(r, field).toString();
    return out;
}


// Adds a department named `kBranch` with number '0001', so the department chooser in the month
// report has a row to pick.
void addBranch(store::Db &db)
{
    db.execWrite(QStringLiteral("INSERT INTO 部门信息 (部门编号, 部门名称) VALUES ('0001', ?)"), {kBranch});
}

// Picks the department in the chooser that opens next.
void pickDepartmentNext(const QString &department)
{
    // Must be called before the action that opens the chooser. The callback finds the row whose
    // department name matches, makes it current and confirms it. A `QVERIFY` failure inside the
    // lambda only returns from the lambda, not from the test.
    ui::onNextModal([department](QDialog *d) {
        auto *chooser = qobject_cast<shell::ChooserForm *>(d);
        QVERIFY(chooser);
        const int row = int(column(chooser->grid(), QStringLiteral("部门名称")).indexOf(department));
        QVERIFY(row >= 0);
        chooser->grid()->setCurrentRow(row);
        QVERIFY(chooser->choose());
    });
}

} // namespace

// Each slot uses a fresh fixture, so notes, messages and the journal never carry over between
// slots.
class FeeFormsTest : public QObject {
    Q_OBJECT
private slots:
    // Registers the fee, settlement and department forms so that `FormFixture::open` can build
    // them by class name.
    void initTestCase()
    {
        registerFeeForms();
        registerSettlementForms();
        admin::registerDeptForms();
    }

    // A cashier settles on account, collects the settlement with tomorrow's date, finds it by
    // receipt date and in tomorrow's closing, and closes a month for one branch.
    void cashierCollectsAnOnAccountSettlement()
    {
        ui::FormFixture f(QStringLiteral("000102"), QStringLiteral("操作员"), QStringLiteral("小李"));
        store::Db &db = f.db();
        addBranch(db);
        f.setPlatePrefix(QStringLiteral("粤A"));
        const QDate today = QDate::currentDate();
        const QDate tomorrow = today.addDays(1);
        // This note is 40 days old, so it is listed when the list opens but falls outside the
        // default date range once a search runs.
        const QString old = onAccountSettlement(db, today.addDays(-40), QStringLiteral("粤B40404"));
        const QString no = onAccountSettlement(db, today);

        auto *list = qobject_cast<TGetMemoryForm *>(f.open(QStringLiteral("TGetMemoryForm")));
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("待收费单据清单"));
        shell::DataGrid *settlements = list->grid(ReceivableKind::Settlement);
        QCOMPARE(list->tabs()->tabText(0), QStringLiteral("待收费结算单"));
        // Both on-account notes are listed when the list opens, oldest first. Each is 155, so the
        // row shows "155.000" and the footer sums to "310.00".
        QCOMPARE(column(settlements, QStringLiteral("结算单编号")), QStringList({old, no}));
        QCOMPARE(settlements->displayText(1, QStringLiteral("整单金额合计")), QStringLiteral("155.000"));
        QCOMPARE(settlements->footerText(QStringLiteral("整单金额合计")), QStringLiteral("310.00"));

        // A condition that names no radio button changes no list.
        ui::type(list->conditionBox(), QStringLiteral("粤A12345"));
        QVERIFY(ui::click(list, QStringLiteral("查询")));
        QCOMPARE(column(settlements, QStringLiteral("结算单编号")), QStringList({old, no}));
        // "车牌号码" puts the plate prefix in; the default dates leave the old note out.
        QVERIFY(ui::click(list, QStringLiteral("车牌号码")));
        QCOMPARE(list->conditionBox()->text(), QStringLiteral("粤A"));
        // With the condition emptied, the search falls back to the default dates, which drop the
        // 40-day-old note.
        ui::type(list->conditionBox(), QString());
        QVERIFY(ui::click(list, QStringLiteral("查询")));
        QCOMPARE(column(settlements, QStringLiteral("结算单编号")), QStringList{no});

        // Set inside the modal callback; it is checked after the click so the test fails if the
        // entry dialog never opened.
        bool entryChecked = false;
        ui::onNextModal([&](QDialog *d) {
            auto *entry = qobject_cast<TEnterGetMemoryForm *>(d);
            QVERIFY(entry);
            QCOMPARE(entry->windowTitle(), QStringLiteral("应收款录入"));
            QCOMPARE(qobject_cast<QLineEdit *>(ui::box(d, QStringLiteral("单据号码")))->text(), no);
            QCOMPARE(qobject_cast<QLineEdit *>(ui::box(d, QStringLiteral("应付金额")))->text(), QStringLiteral("155.00"));
            QCOMPARE(qobject_cast<QLineEdit *>(ui::box(d, QStringLiteral("收费部门")))->text(), kDept);
            // A short amount is emptied on leaving and keeps the focus.
            ui::type(entry->amountBox(), QStringLiteral("154.99"));
            ui::leave(entry->amountBox());
            QCOMPARE(f.messages().lastText(), QStringLiteral("请输入和应付金额一致的收款金额,本系统不提供分次收款功能!"));
            QVERIFY(entry->amountBox()->text().isEmpty());
            QCOMPARE(QApplication::focusWidget(), entry->amountBox());
            ui::type(entry->amountBox(), QStringLiteral("155"));
            // The receipt is dated tomorrow; the later receipt-date search and the daily closing
            // look for it on that day.
            ui::type(entry->dateBox(), tomorrow.toString(Qt::ISODate));
            QVERIFY(ui::click(d, QStringLiteral("保存")));
            entryChecked = entry->collected();
        });
        QVERIFY(ui::click(list, QStringLiteral("收款录入")));
        QVERIFY(entryChecked);
        // The list is empty afterwards: the collected note is gone, and the old one is still held
        // out by the date filter in effect.
        QVERIFY(column(settlements, QStringLiteral("结算单编号")).isEmpty());
        QCOMPARE(testsupport::journalText(db), QStringLiteral("录入应收款,对应单据:%1").arg(no));
        list->close();

        // The fee query by receipt date for tomorrow.
        auto *query = qobject_cast<TFindFeeNoteForm *>(f.open(QStringLiteral("TFindFeeNoteForm")));
        // The query opens on today's charges only, so `mid(1)` drops the old note and leaves
        // `{no}`.
        QCOMPARE(column(query->grid(), QStringLiteral("单据编号")), QStringList({old, no}).mid(1));
        // Ticks the form's check box to switch from charge dates to receipt dates.
        query->findChild<QCheckBox *>()->setChecked(true);
        ui::type(query->fromBox(), tomorrow.toString(Qt::ISODate));
        ui::type(query->toBox(), tomorrow.toString(Qt::ISODate));
        QVERIFY(ui::click(query, QStringLiteral("查询")));
        QCOMPARE(column(query->grid(), QStringLiteral("单据编号")), QStringList{no});
        QCOMPARE(query->grid()->footerText(QStringLiteral("总收费金额")), QStringLiteral("155.00"));
        bool displayed = false;
        // The display dialog is answered and closed inside the callback, so the double-click below
        // returns.
        ui::onNextModal([&](QDialog *d) {
            auto *display = qobject_cast<TShowPayNoteForm *>(d);
            displayed = display && display->noteNumber() == no;
            d->close();
        });
        ui::doubleClickRow(query->grid(), 0);
        QVERIFY(displayed);
        query->close();

        // Tomorrow's daily closing.
        auto *day = qobject_cast<TFeeDayReportForm *>(f.open(QStringLiteral("TFeeDayReportForm")));
        // The daily closing opens with no rows, since the only receipt is dated tomorrow.
        QCOMPARE(day->grid()->rowCount(), 0);
        ui::type(day->dayBox(), tomorrow.toString(Qt::ISODate));
        QVERIFY(ui::click(day, QStringLiteral("汇总")));
        QCOMPARE(column(day->grid(), QStringLiteral("业务名称")), QStringList{kBusinessRepair});
        QCOMPARE(day->grid()->footerText(QStringLiteral("收费总额")), QStringLiteral("155.00"));
        day->close();

        // A month for one branch, then exported.
        addCashRow(db, QStringLiteral("000100000001"), kBusinessService, today, Money::fromYuan(30), kBranch, today);
        auto *month = qobject_cast<TMonthReportForm *>(f.open(QStringLiteral("TMonthReportForm")));
        ui::type(month->toBox(), tomorrow.toString(Qt::ISODate));
        QVERIFY(ui::click(month, QStringLiteral("汇总")));
        QCOMPARE(month->grid()->footerText(QStringLiteral("收费总额")), QStringLiteral("185.00"));
        // The chooser opens on the double-click below, so its answer is queued first. After the
        // pick the month is restricted to the branch and totals only its 30.
        pickDepartmentNext(kBranch);
        ui::doubleClickRow(month->grid(), 0);
        QCOMPARE(month->department(), kBranch);
        QVERIFY(ui::click(month, QStringLiteral("汇总")));
        QCOMPARE(column(month->grid(), QStringLiteral("业务名称")), QStringList{kBusinessService});
        QCOMPARE(month->grid()->footerText(QStringLiteral("收费总额")), QStringLiteral("30.00"));
        QString exported;
        // Captures the exported path instead of opening the file. The opener is reset straight
        // after so later code does not keep the capturing lambda.
        shell::setFileOpener([&](const QString &path) { exported = path; return true; });
        QVERIFY(ui::click(month, QStringLiteral("导出")));
        shell::setFileOpener({});
        QVERIFY(!exported.isEmpty());
        month->close();
    }

    void entryRefusesAnotherBranchAndANoteCollectedElsewhere()
    {
        ui::FormFixture f(QStringLiteral("000102"), QStringLiteral("操作员"), QStringLiteral("小李"));
        store::Db &db = f.db();
        const QString mine = onAccountSettlement(db, QDate::currentDate());
        const QString theirs = onAccountSettlement(db, QDate::currentDate());
        // Moves the second note to the branch, so the operator's department no longer matches it.
        db.execWrite(QStringLiteral("UPDATE 结算单主表 SET 服务部门 = ? WHERE 结算单编号 = ?"), {kBranch, theirs});
        auto *list = qobject_cast<TGetMemoryForm *>(f.open(QStringLiteral("TGetMemoryForm")));
        shell::DataGrid *settlements = list->grid(ReceivableKind::Settlement);

        // Another branch's note: refused, the entry closes, nothing is written.
        settlements->setCurrentRow(1);
        ui::onNextModal([&](QDialog *d) {
            ui::type(qobject_cast<TEnterGetMemoryForm *>(d)->amountBox(), QStringLiteral("155"));
            QVERIFY(ui::click(d, QStringLiteral("保存")));
        });
        QVERIFY(ui::click(list, QStringLiteral("收款录入")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("不能收不属于你部门的应收款!谢谢合作!"));
        QCOMPARE(column(settlements, QStringLiteral("结算单编号")), QStringList({mine, theirs}));

        // Collected at another workstation while the entry is open: refused, the list refreshed.
        settlements->setCurrentRow(0);
        // A second connection acts as another workstation. It collects `mine` with yesterday's
        // date while the entry dialog is open, before Save is clicked.
        auto other = f.database().connect();
        ui::onNextModal([&](QDialog *d) {
            collectReceivable(*other, receivable(*other, ReceivableKind::Settlement, mine), Money::fromYuan(155),
                              QDate::currentDate().addDays(-1), cashier());
            ui::type(qobject_cast<TEnterGetMemoryForm *>(d)->amountBox(), QStringLiteral("155"));
            QVERIFY(ui::click(d, QStringLiteral("保存")));
        });
        QVERIFY(ui::click(list, QStringLiteral("收款录入")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("该单据已经收款,不能重复收款!请重新查询!"));
        QCOMPARE(column(settlements, QStringLiteral("结算单编号")), QStringList{theirs});
        // The stored receipt date is still the other workstation's yesterday, so the refused save
        // wrote nothing.
        QCOMPARE(store::toDate(db.scalar(QStringLiteral("SELECT 收款时间 FROM 现金帐表 WHERE 单据编号 = ?"), {mine})),
                 QDate::currentDate().addDays(-1));

        // An empty tab has nothing to collect.
        list->tabs()->setCurrentIndex(3);
        QVERIFY(ui::click(list, QStringLiteral("收款录入")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有应收款项可供收款,请查清楚!谢谢合作!"));
    }

    void feeQuerySearchesAndClosingSumsExactly()
    {
        ui::FormFixture f;
        store::Db &db = f.db();
        const QDate today = QDate::currentDate();
        // 333333 units is 33.3333 (60.50 elsewhere is 605000 units, so 10000 units make one yuan).
        // Three rows sum to 99.9999, which the footer shows as "100.00".
        for (const char *no : {"000100000002", "000100000003", "000100000004"})
            addCashRow(db, QString::fromUtf8(no), kBusinessService, today, Money::fromUnits(333333), kDept, today);
        auto *query = qobject_cast<TFindFeeNoteForm *>(f.open(QStringLiteral("TFindFeeNoteForm")));
        QCOMPARE(query->grid()->footerText(QStringLiteral("总收费金额")), QStringLiteral("100.00"));
        QVERIFY(query->grid()->columns()[4].hidden);   // 材料成本金额

        // A condition with no radio button runs nothing.
        ui::type(query->conditionBox(), QStringLiteral("000100000002"));
        QVERIFY(ui::click(query, QStringLiteral("查询")));
        QCOMPARE(query->grid()->rowCount(), 3);
        QVERIFY(ui::click(query, QStringLiteral("按类别查")));
        QCOMPARE(query->conditionBox()->text(), businessReminder());
        // The combined search shows the business box and relabels the condition box as the
        // department.
        QVERIFY(ui::click(query, QStringLiteral("按部门与类别组合查")));
        QVERIFY(query->businessBox()->isVisible());
        QVERIFY(ui::box(query, QStringLiteral("部门")) == query->conditionBox());
        ui::type(query->conditionBox(), kDept);
        // An empty business box makes the combined search refuse to run.
        ui::type(query->businessBox(), QString());
        QVERIFY(ui::click(query, QStringLiteral("查询")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("因为您选择了组合查询,请填写好两个输入框的条件再进行查询!"));
        QVERIFY(ui::click(query, QStringLiteral("按单据号查")));
        QVERIFY(!query->businessBox()->isVisible());
        ui::type(query->conditionBox(), QStringLiteral("没有的单号"));
        QVERIFY(ui::click(query, QStringLiteral("查询")));
        QCOMPARE(query->grid()->rowCount(), 0);
        // Double-clicking an empty grid gives a message instead of opening a note.
        QTest::mouseDClick(query->grid()->view()->viewport(), Qt::LeftButton);
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有收费项目可供查询!谢谢!"));
        QVERIFY(ui::click(query, QStringLiteral("导出")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有记录可以导出,谢谢合作!"));
        query->close();

        // Three receipts of 33.3333: 99.9999 in the row and the footer alike.
        auto *day = qobject_cast<TFeeDayReportForm *>(f.open(QStringLiteral("TFeeDayReportForm")));
        // The row shows 100.00, but its value and the footer figure both stay 999999 units. The
        // footer therefore adds exact values, not rounded text.
        QCOMPARE(day->grid()->displayText(0, QStringLiteral("收费总额")), QStringLiteral("100.00"));
        QCOMPARE(Money::fromVariant(day->grid()->value(0, QStringLiteral("收费总额"))), Money::fromUnits(999999));
        QCOMPARE(Money::fromVariant(day->grid()->footerFigure(QStringLiteral("收费总额"))), Money::fromUnits(999999));
        QCOMPARE(day->grid()->footerText(QStringLiteral("收费总额")), QStringLiteral("100.00"));
        // The next day has no receipts, so export is refused until a closing with content exists.
        ui::type(day->dayBox(), today.addDays(1).toString(Qt::ISODate));
        QVERIFY(ui::click(day, QStringLiteral("汇总")));
        QVERIFY(ui::click(day, QStringLiteral("导出")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有收费内容可以导出,请重新汇总!"));
        day->close();
    }
};

JC_TEST_MAIN(FeeFormsTest)
#include "tst_feeforms.moc"
