// The stock note queries: the statements of each criterion, and the stock-out and gain/loss
// queries with their displays through the real forms.

#include "admin/dept/forms/registerdeptforms.h"
#include "customers/suppliers/forms/registersuppliers.h"
#include "print/forms/preview.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "stock/queries/forms/registerstockqueries.h"
#include "stock/queries/forms/stocknotedisplayform.h"
#include "stock/queries/forms/stocknotequeryform.h"
#include "stock/queries/stocknotequeries.h"
#include "stock/stocktake/forms/registerstocktake.h"
#include "stock/stockin/stockinservice.h"
#include "stock/stocktake/forms/showsubnoteform.h"
#include "stock/stocktake/stocktakeservice.h"
#include "tests/stockout/stockoutfixture.h"
#include "tests/stocktake/stocktakefixture.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include "tests/support/testdb.h"

using namespace stock;
using namespace stockouttest;
namespace ui = testsupport::ui;

namespace {

// Three stock-out notes: a 领用 on 06-01 (实际单号 "A'1"), a sale on 06-03, a transfer on 05-01.
QStringList threeNotes(store::Db &db)
{
    // 100 units worth 450 give an average of 4.5. Each note has one line of 2 units, at 8 for the
    // sale and 4.5 otherwise, so the 领用 note totals 9.00.
    const QString code = stockedGoods(db, QStringLiteral("美孚机油"), 100, 450);
    QStringList numbers;
    const QList<std::tuple<QString, QDate, QString>> notes = {
        {kOutUse, QDate(2024, 6, 1), QStringLiteral("A'1")},
        {kOutSale, QDate(2024, 6, 3), QStringLiteral("S-2")},
        {kOutTransfer, QDate(2024, 5, 1), QStringLiteral("T-3")}};
    // Numbers are appended in list order, so index 0 is the 06-01 领用, 1 the 06-03 sale and 2 the
    // 05-01 transfer; the criteria rows refer to them by these indexes.
    for (const auto &[type, date, actual] : notes) {
        StockOutHeader h = outHeader({}, type);
        h.date = date;
        h.actualNumber = actual;
        h.receiver = type == kOutSale ? QStringLiteral("华通配件") : QStringLiteral("一分店");
        numbers << enterStockOutNote(db, h, {outLine(db, code, type == kOutSale ? 8 : 4.5, 2)}, kOperator);
    }
    return numbers;
}

// Three gain/loss notes: a gain in the head office on 06-01 (实际单号 "P'1"), a loss in the
// branch on 06-03, a loss in the head office on 05-01; then two headers that are no notes:
// one reserved by a note in progress, one of 06-02 in the head office without 盘损状态.
QStringList threeCheckNotes(store::Db &db)
{
    namespace take = stocktaketest;
    // Both warehouses hold 10 units worth 45.00 because a loss takes stock from the warehouse it
    // names.
    const QString code = stocktest::addOilGoods(db, QStringLiteral("美孚机油"));
    take::stockRow(db, code, 10, 45.00);
    take::stockRow(db, code, 10, 45.00, stocktest::kBranch);   // a loss takes stock the branch holds
    QStringList numbers;
    const QList<std::tuple<CheckKind, QString, QDate, QString>> notes = {
        {CheckKind::Gain, kHead, QDate(2024, 6, 1), QStringLiteral("P'1")},
        {CheckKind::Loss, stocktest::kBranch, QDate(2024, 6, 3), QStringLiteral("P-2")},
        {CheckKind::Loss, kHead, QDate(2024, 5, 1), QStringLiteral("P-3")}};
    for (const auto &[kind, warehouse, date, actual] : notes) {
        CheckHeader h = take::checkHeader({}, kind, warehouse);
        h.date = date;
        h.actualNumber = actual;
        // Each note has one line of 2 units at 4.0, totalling 8.00.
        numbers << enterCheckNote(db, h, {take::checkLine(db, code, 4.0, 2)}, take::kOperator);
    }
    // The reserved header and the directly inserted 000000000099, which has no 盘损状态, are not saved
    // notes; the queries must skip both.
    beginCheckNote(db);
    db.execWrite(QStringLiteral("INSERT INTO 盘盈损单主表 (盘点单编号, 盘点日期, 仓库, 实际单号) VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("000000000099"), QDate(2024, 6, 2), kHead, QStringLiteral("P-4")});
    return numbers;
}

// A null query becomes the single entry "nothing ran", so a refused criterion differs from one
// that ran and matched nothing. Numbers are read in row order, so the comparisons check order too.
QStringList numbersFound(store::Db &db, const StockNoteQueryKind &kind, const std::optional<store::ListQuery> &q)
{
    QStringList found;
    if (!q)
        return {QStringLiteral("nothing ran")};
    QSqlQuery rows = db.exec(q->sql, q->params);
    while (rows.next())
        found << rows.value(kind.numberColumn).toString();
    return found;
}

} // namespace

class StockQueryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerStockQueryForms();
        registerStockTakeForms();
        customers::registerSupplierForms();
        admin::registerDeptForms();
    }

    void criteria_data()
    {
        QTest::addColumn<bool>("check");            // the gain/loss query, else the stock-out one
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("text");
        // An empty list means the query ran and found nothing.
        QTest::addColumn<QList<int>>("found");      // indexes of threeNotes() / threeCheckNotes(); -1: nothing ran
        // The range is June 2024 throughout.
        QTest::newRow("blank text: the range") << false << QStringLiteral("收货单位") << QStringLiteral("  ") << QList<int>{0, 1};
        QTest::newRow("text without a radio") << false << QString() << QStringLiteral("一分店") << QList<int>{-1};
        QTest::newRow("receiver in the range") << false << QStringLiteral("收货单位") << QStringLiteral("一分店") << QList<int>{0};
        // T-3 is dated in May but is still found: a 实际单号 search skips the date range.
        QTest::newRow("实际单号 ignores the dates") << false << QStringLiteral("实际单号") << QStringLiteral("T-3") << QList<int>{2};
        // The quote is matched as an ordinary character, so A'1 finds its note.
        QTest::newRow("a quote is a character") << false << QStringLiteral("实际单号") << QStringLiteral("A'1") << QList<int>{0};
        QTest::newRow("type") << false << QStringLiteral("出库类型") << kOutSale << QList<int>{1};
        // With two types left in the box the query runs but matches no note; the form asks the
        // user to delete three of the four.
        QTest::newRow("two types left") << false << QStringLiteral("出库类型") << QStringLiteral("领用出库  销售出库") << QList<int>{};
        QTest::newRow("warehouse") << false << QStringLiteral("出货仓库") << kHead << QList<int>{0, 1};
        // A trailing space is kept when the text is not blank, so kHead plus a space matches
        // nothing.
        QTest::newRow("text is taken as typed") << false << QStringLiteral("出货仓库") << kHead + QStringLiteral(" ") << QList<int>{};
        // Gain/loss notes: a header that is no saved note is never found.
        QTest::newRow("check: the range, saved notes only") << true << QStringLiteral("盘点仓库") << QString() << QList<int>{0, 1};
        QTest::newRow("check: text without a radio") << true << QString() << kHead << QList<int>{-1};
        QTest::newRow("check: warehouse in the range") << true << QStringLiteral("盘点仓库") << kHead << QList<int>{0};
        QTest::newRow("check: branch") << true << QStringLiteral("盘点仓库") << stocktest::kBranch << QList<int>{1};
        QTest::newRow("check: 实际单号 ignores the dates") << true << QStringLiteral("实际单号") << QStringLiteral("P-3") << QList<int>{2};
        QTest::newRow("check: a quote is a character") << true << QStringLiteral("实际单号") << QStringLiteral("P'1") << QList<int>{0};
        // P-4 belongs to the header without 盘损状态, so even a search that ignores the dates does not
        // find it.
        QTest::newRow("check: 实际单号 of a header without state") << true << QStringLiteral("实际单号") << QStringLiteral("P-4") << QList<int>{};
    }
    void criteria()
    {
        QFETCH(bool, check);
        QFETCH(QString, radio);
        QFETCH(QString, text);
        QFETCH(QList<int>, found);
        // Each row gets a fresh database, so the numbers returned by the builders match the row's
        // indexes.
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const StockNoteQueryKind &kind = check ? checkQueryKind() : stockOutQueryKind();
        const QStringList numbers = check ? threeCheckNotes(db) : threeNotes(db);
        QStringList expected;
        for (int i : found)
            expected << (i < 0 ? QStringLiteral("nothing ran") : numbers[i]);
        QCOMPARE(numbersFound(db, kind, criterionQuery(kind, radio, text, QDate(2024, 6, 1), QDate(2024, 6, 30))), expected);
    }

    void numberIgnoresTheDatesAndColumnsAreTheKinds()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QStringList numbers = threeNotes(db);
        // A search by 出库单编号 finds the May note even though the range is June.
        QCOMPARE(numbersFound(db, stockOutQueryKind(), criterionQuery(stockOutQueryKind(), QStringLiteral("出库单编号"), numbers[2],
                                                 QDate(2024, 6, 1), QDate(2024, 6, 30))),
                 QStringList{numbers[2]});
        // A criterion that is not one of the radios is refused with a message naming it, so no
        // query is built.
        QCOMPARE(testsupport::refusal([] {
                     criterionQuery(stockOutQueryKind(), QStringLiteral("1=1; --"), QStringLiteral("x"), {}, {});
                 }),
                 QStringLiteral("不能按\"1=1; --\"查询,请选择查询类型!"));
        // The stock-in kind: its own columns under the radios' captions.
        stock::StockInHeader h;
        h.date = QDate(2024, 6, 2);
        h.supplier = QStringLiteral("华通配件");
        h.warehouse = kHead;
        h.actualNumber = QStringLiteral("CG-1");
        const QString code = stocktest::addOilGoods(db, QStringLiteral("机油乙"));
        // The stock-in note of 06-02 in kHead is the only stock-in row, so the first value of the
        // query's result must be its number.
        const QString in = enterStockInNote(db, h, {lineForGoods(*goodsByCode(db, code), 4, 1)}, kOperator);
        const auto q = criterionQuery(stockInQueryKind(), QStringLiteral("入库仓库"), kHead, QDate(2024, 6, 1), QDate(2024, 6, 30));
        QCOMPARE(db.scalar(q->sql, q->params).toString(), in);
    }

    // The stock-out query as the store-keeper uses it: find by 实际单号, open the note, reprint
    // a 领用 note from the list in the internal layout.
    void findOpenAndReprint()
    {
        ui::FormFixture f;
        store::Db &db = f.db();
        const QStringList numbers = threeNotes(db);
        auto *form = qobject_cast<TFindOutLibNoteForm *>(f.open(QStringLiteral("出库单查询")));
        QVERIFY(form);
        // The from date starts five days before today, so the 2024 notes are not listed and the
        // grid starts empty, which makes printing refuse.
        QCOMPARE(form->fromBox()->date(), QDate::currentDate().addDays(-5));
        QCOMPARE(form->grid()->rowCount(), 0);
        QVERIFY(ui::click(form, QStringLiteral("打印")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("请先查找出相应的出库单再进行打印!谢谢合作!"));

        // Text typed with no radio selected leaves the list unchanged.
        ui::type(form->conditionBox(), QStringLiteral("A'1"));
        QVERIFY(ui::click(form, QStringLiteral("查询")));
        QCOMPARE(form->grid()->rowCount(), 0);          // no radio: the list stays
        form->selectCriterion(QStringLiteral("出库类型"));
        // Selecting 出库类型 fills the box with all four types, and a double-click warns that three
        // must be deleted.
        QCOMPARE(form->conditionBox()->text(), QStringLiteral("领用出库  销售出库  调拨出库  出库退回"));
        QTest::mouseDClick(form->conditionBox(), Qt::LeftButton);
        QCOMPARE(f.messages().lastText(), QStringLiteral("删除其中三项,否则查不出结果,谢谢合作!"));
        form->selectCriterion(QStringLiteral("实际单号"));
        ui::type(form->conditionBox(), QStringLiteral("A'1"));
        // Enter in the criterion box moves focus to 查询. The 实际单号 search ignores the five-day
        // range, so it finds the June note, and the footer counts 1 row.
        ui::pressEnter(form->conditionBox());
        QCOMPARE(QApplication::focusWidget(), ui::button(form, QStringLiteral("查询")));
        QVERIFY(ui::click(form, QStringLiteral("查询")));
        QCOMPARE(form->grid()->rowCount(), 1);
        QCOMPARE(form->currentNumber(), numbers[0]);
        QCOMPARE(form->grid()->footerText(QStringLiteral("实际单号")), QStringLiteral("1"));

        // A double-click on the row opens the note's display: receiver 一分店, date 06-01, the paid
        // box ticked, and 2 × 4.5 = 9.00.
        ui::onNextModal([&](QDialog *d) {
            auto *display = qobject_cast<TListOutLIbInfoForm *>(d);
            QVERIFY(display);
            QCOMPARE(display->windowTitle(), QStringLiteral("出库单信息显示"));
            QCOMPARE(qobject_cast<QLineEdit *>(ui::box(display, QStringLiteral("收货单位")))->text(), QStringLiteral("一分店"));
            QCOMPARE(qobject_cast<QLineEdit *>(ui::box(display, QStringLiteral("出库日期")))->text(), QStringLiteral("2024-06-01"));
            QVERIFY(display->findChild<QCheckBox *>()->isChecked());
            QCOMPARE(display->grid()->footerText(QStringLiteral("金额合计")), QStringLiteral("9.00"));
            d->reject();
        });
        ui::doubleClickRow(form->grid(), 0);

        // Reprinting a 领用 note from the list uses the internal layout, so neither 9.00 nor its
        // amount in words appears.
        ui::onNextModal([&](QDialog *d) {
            const QStringList texts = dynamic_cast<print::PreviewDialog *>(d)->model().texts();
            QVERIFY(texts.contains(kOutUse));
            QVERIFY(!texts.contains(QStringLiteral("9.00")));
            QVERIFY(!texts.contains(QStringLiteral("玖元整")));
            d->reject();
        });
        QVERIFY(ui::click(form, QStringLiteral("打印")));
    }

    // The gain/loss query: saved notes of the range only, the warehouse chooser on the
    // criterion box, a note's lines on a double-click, and the note printed again.
    void checkQueryFindOpenAndReprint()
    {
        ui::FormFixture f;
        store::Db &db = f.db();
        // The branch is added as a warehouse so that the chooser lists it; the test expects it in
        // row 1.
        stocktest::addWarehouse(db, QStringLiteral("0001"), stocktest::kBranch);
        const QStringList numbers = threeCheckNotes(db);
        auto *form = qobject_cast<TFindCheckLibNoteForm *>(f.open(QStringLiteral("盘盈损查询")));
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("盘盈损单查询"));
        QCOMPARE(form->grid()->rowCount(), 0);
        QVERIFY(ui::click(form, QStringLiteral("打印")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("请先查找出相应的入库单再进行打印!谢谢合作!"));

        // No criterion selected: a double-click on the box opens nothing and says nothing.
        const int shown = f.messages().count();
        QTest::mouseDClick(form->conditionBox(), Qt::LeftButton);
        QCOMPARE(f.messages().count(), shown);

        // With the range set to June, the 06-01 gain and the 06-03 loss are listed; the May loss
        // and the two headers are not.
        form->fromBox()->setDate(QDate(2024, 6, 1));
        form->toBox()->setDate(QDate(2024, 6, 30));
        QVERIFY(ui::click(form, QStringLiteral("查询")));
        QCOMPARE(form->grid()->rowCount(), 2);          // not the header of 06-02 without 盘损状态
        QCOMPARE(form->grid()->footerText(QStringLiteral("实际单号")), QStringLiteral("2"));
        QCOMPARE(form->grid()->value(0, QStringLiteral("盘损状态")).toString(), QStringLiteral("盘盈"));

        // With 盘点仓库 selected, double-clicking the box opens 仓库列表, and row 1 puts kBranch in the
        // box.
        form->selectCriterion(QStringLiteral("盘点仓库"));
        ui::onNextModal([&](QDialog *chooser) {
            QCOMPARE(chooser->windowTitle(), QStringLiteral("仓库列表"));
            ui::doubleClickRow(ui::grid(chooser), 1);
        });
        QTest::mouseDClick(form->conditionBox(), Qt::LeftButton);
        QCOMPARE(form->conditionBox()->text(), stocktest::kBranch);
        QVERIFY(ui::click(form, QStringLiteral("查询")));
        QCOMPARE(form->grid()->rowCount(), 1);
        QCOMPARE(form->currentNumber(), numbers[1]);

        // The branch loss shows its one line, 2 × 4.0 = 8.00.
        ui::onNextModal([&](QDialog *d) {
            auto *display = qobject_cast<TShowSubNoteForm *>(d);
            QVERIFY(display);
            QCOMPARE(display->noteNumber(), numbers[1]);
            QCOMPARE(display->grid()->rowCount(), 1);
            QCOMPARE(display->grid()->footerText(QStringLiteral("金额合计")), QStringLiteral("8.00"));
            d->reject();
        });
        ui::doubleClickRow(form->grid(), 0);

        // The reprint carries the title, the note number, its kind 盘损 and the amount in words.
        ui::onNextModal([&](QDialog *d) {
            auto *preview = dynamic_cast<print::PreviewDialog *>(d);
            QVERIFY(preview);
            const QStringList texts = preview->model().texts();
            QVERIFY(texts.contains(QStringLiteral("盘盈损单")));
            QVERIFY(texts.contains(numbers[1]));
            QVERIFY(texts.contains(QStringLiteral("盘损")));
            QVERIFY(texts.contains(QStringLiteral("捌元整")));
            d->reject();
        });
        QVERIFY(ui::click(form, QStringLiteral("打印")));
    }

    // The stock-in display, opened by class name on a number as other forms open it.
    void stockInDisplayByClassName()
    {
        ui::FormFixture f;
        store::Db &db = f.db();
        stock::StockInHeader h;
        h.date = QDate(2024, 6, 2);
        h.supplier = QStringLiteral("华通配件");
        h.warehouse = kHead;
        h.actualNumber = QStringLiteral("CG-1");
        h.handler = QStringLiteral("张三");
        const QString code = stocktest::addOilGoods(db, QStringLiteral("机油乙"));
        // The line is 4 × 2.5 = 10.00. The operator comes from this argument and the 经办员 from
        // h.handler, so the display can show each in its own box.
        const QString number = enterStockInNote(db, h, {lineForGoods(*goodsByCode(db, code), 4, 2.5)}, QStringLiteral("库管小李"));
        ui::onNextModal([&](QDialog *d) {
            auto *display = qobject_cast<TListInLIbInfoForm *>(d);
            QVERIFY(display);
            QCOMPARE(display->windowTitle(), QStringLiteral("物品入库信息显示"));
            QCOMPARE(qobject_cast<QLineEdit *>(ui::box(display, QStringLiteral("交货单位")))->text(), QStringLiteral("华通配件"));
            QCOMPARE(qobject_cast<QLineEdit *>(ui::box(display, QStringLiteral("操作员")))->text(), QStringLiteral("库管小李"));
            QCOMPARE(qobject_cast<QLineEdit *>(ui::box(display, QStringLiteral("经办员")))->text(), QStringLiteral("张三"));
            QCOMPARE(display->grid()->footerText(QStringLiteral("金额合计")), QStringLiteral("10.00"));
            // Printing from the display is checked while the display is still open, so the preview
            // handler is nested inside this one.
            ui::onNextModal([&](QDialog *p) {
                QVERIFY(dynamic_cast<print::PreviewDialog *>(p)->model().texts().contains(QStringLiteral("壹拾元整")));
                p->reject();
            });
            QVERIFY(ui::click(display, QStringLiteral("打印")));
            // showNote on a number with no note returns false and leaves nothing to print, so the
            // next 打印 is refused.
            QVERIFY(!display->showNote(QStringLiteral("999999999999")));
            QVERIFY(ui::click(display, QStringLiteral("打印")));
            QCOMPARE(f.messages().lastText(), QStringLiteral("没有可用单据可以供打印!请输入单据再进行打印!"));
            d->reject();
        });
        // A bare QWidget serves as the parent the display opens from; the display is found by its
        // class name string.
        QWidget opener;
        QVERIFY(shell::openNoteDisplay(&opener, QStringLiteral("TListInLIbInfoForm"), number));
    }
};

JC_TEST_MAIN(StockQueryTest)
#include "tst_stockqueries.moc"
