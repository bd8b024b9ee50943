// The report forms driven as a user would: the note statistics with its choosers and
// displays, the repair statistics, the stock in/out report and the classified summary.

#include "admin/dept/forms/registerdeptforms.h"
#include "customers/suppliers/forms/registersuppliers.h"
#include "reports/forms/countnoteform.h"
#include "reports/forms/countrepairform.h"
#include "reports/forms/productreportform.h"
#include "reports/forms/registerreports.h"
#include "print/forms/chartview.h"
#include "print/forms/preview.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridexport.h"
#include "tests/reports/reportsfixture.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"
#include "workshop/forms/workshopforms.h"
#include "workshop/settlements/forms/settlementforms.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

namespace ui = testsupport::ui;
using namespace reports;
using namespace reportstest;

namespace {

// The forms' notes are dated a few days before today; noteStatistics runs without changing the
// form's dates and still expects those rows counted.
const QDate kToday = QDate::currentDate();

// The chart tab brought to front, as a click on "图表" does; the sum of the bars of its
// charts in turn (a ranked chart's 其他 included).
QList<double> chartTotals(print::ChartView *view)
{
    // Walks up to the nearest enclosing QTabWidget and brings the view to front, which triggers
    // the read; only series 0 is summed.
    QTabWidget *tabs = nullptr;
    for (QWidget *w = view->parentWidget(); w && !tabs; w = w->parentWidget())
        tabs = qobject_cast<QTabWidget *>(w);
    if (tabs)
        tabs->setCurrentWidget(view);
    QList<double> totals;
    for (const print::Chart &c : view->charts()) {
        double sum = 0;
        for (int i = 0; i < c.categories.size(); ++i)
            sum += c.value(0, i);
        totals << sum;
    }
    return totals;
}

// Registers the report forms along with the department, supplier, workshop and settlement forms
// that the tests open by name or through the reports' choosers and row displays.
void registerAll()
{
    registerReportForms();
    admin::registerDeptForms();
    customers::registerSupplierForms();
    workshop::registerWorkshopForms();
    workshop::registerSettlementForms();
}

struct ExportCatcher {
    QStringList files;
    // Exports call the opener instead of opening a file, so the test can count the written files.
    ExportCatcher() { shell::setFileOpener([this](const QString &path) { files << path; return true; }); }
    // The lambda captures this, so it is cleared here to keep later code from calling into a
    // destroyed catcher.
    ~ExportCatcher() { shell::setFileOpener({}); }
};

QLineEdit *lineEdit(QWidget *form, const QString &objectName)
{
    return form->findChild<QLineEdit *>(objectName);
}

// The chooser a key press opens: its title, and picks its first row.
QString chooseFirstFrom(QWidget *box, QString *searchText = nullptr)
{
    QString title;
    // The chooser is modal and blocks keyClick until it closes, so its handler must be registered
    // before the key press.
    ui::onNextModal([&](QDialog *d) {
        title = d->windowTitle();
        if (searchText)
            if (auto *s = d->findChild<QLineEdit *>(QStringLiteral("searchBox")))
                *searchText = s->text();
        ui::click(d, QStringLiteral("选择"));
    });
    QTest::keyClick(box, Qt::Key_F1);
    return title;
}

} // namespace

class TestReportForms : public QObject {
    Q_OBJECT
private slots:
    void noteStatistics()
    {
        ui::FormFixture f;
        registerAll();
        store::Db &db = f.db();
        const Line one{QStringLiteral("1010001"), QStringLiteral("美孚机油"), 1, 10};
        // Its two lines, 10 of oil and 8 of filters, make the 18.00 stock-in footer checked below.
        stockInNote(db, QStringLiteral("000000000001"), kToday.addDays(-5), QStringLiteral("外购入库"), QStringLiteral("长沙汽配"),
                    QStringLiteral("总部"), {one, {QStringLiteral("1010002"), QStringLiteral("机滤"), 2, 8}});
        // A transfer note with two lines of 10, left out of the 外购入库 tab but counted as 20.00 on
        // the transfer tab.
        stockInNote(db, QStringLiteral("000000000002"), kToday.addDays(-2), QStringLiteral("调拨入库"), QStringLiteral("一分店"),
                    QStringLiteral("总部"), {one, one});
        settlement(db, QStringLiteral("000000000001"), kToday.addDays(-1), 88);
        // One department and two suppliers give the choosers rows to pick from.
        db.execWrite(QStringLiteral("INSERT INTO 部门信息 (部门编号, 部门名称) VALUES ('0001', '一分店')"));
        db.execWrite(QStringLiteral("INSERT INTO 供销商信息表 (供销商编号, 供销商名称) VALUES ('000001', '湘潭汽配'), ('000002', '长沙汽配')"));

        auto *form = qobject_cast<TCountNoteForm *>(f.open(QStringLiteral("单据统计")));
        QVERIFY(form);
        ExportCatcher exports;
        // Nothing to export before the first run.
        QVERIFY(ui::click(form, QStringLiteral("导出")));
        QVERIFY(exports.files.isEmpty());
        QCOMPARE(f.messages().count(), 0);

        QVERIFY(ui::click(form, QStringLiteral("汇总")));
        // The two lines of the purchase note; the transfer note is excluded by the type.
        QCOMPARE(form->grid(TCountNoteForm::StockIn)->rowCount(), 2);
        QCOMPARE(form->grid(TCountNoteForm::StockIn)->footerText(QStringLiteral("入库金额合计")), QStringLiteral("18.00"));
        QVERIFY(!form->hasRun(TCountNoteForm::TransferIn));
        QCOMPARE(form->grid(TCountNoteForm::TransferIn)->rowCount(), 0);
        // The chart tab shows the tab in front: its suppliers, goods and months add up to the footer.
        QCOMPARE(chartTotals(form->chart()), (QList<double>{18, 18, 18}));
        form->showTab(TCountNoteForm::TransferIn);
        // The transfer tab has not run, so showing it leaves the chart with nothing to draw.
        QVERIFY(form->chart()->charts().isEmpty());
        form->showTab(TCountNoteForm::StockIn);

        // One box of the transfer tab filled: the tab stays as it was.
        lineEdit(form, QStringLiteral("transferBox1"))->setText(QStringLiteral("一分店"));
        QVERIFY(ui::click(form, QStringLiteral("汇总")));
        QVERIFY(!form->hasRun(TCountNoteForm::TransferIn));
        // The warehouse picked from the department list: both filled, the tab runs, a line per row.
        form->showTab(TCountNoteForm::TransferIn);
        // The pick is overwritten just after; this step checks only that the warehouse box opens
        // the department list.
        QCOMPARE(chooseFirstFrom(lineEdit(form, QStringLiteral("transferBox2"))), QStringLiteral("部门列表"));
        lineEdit(form, QStringLiteral("transferBox2"))->setText(QStringLiteral("总部"));
        QVERIFY(ui::click(form, QStringLiteral("汇总")));
        QCOMPARE(form->grid(TCountNoteForm::TransferIn)->rowCount(), 2);
        QCOMPARE(form->grid(TCountNoteForm::TransferIn)->footerText(QStringLiteral("金额合计")), QStringLiteral("20.00"));
        // Two charts for the transfer tab: one by goods and one by month.
        QCOMPARE(chartTotals(form->chart()), (QList<double>{20, 20}));
        QVERIFY(ui::click(form, QStringLiteral("导出")));
        QCOMPARE(exports.files.size(), 1);

        // The type decides the list the counterpart box picks from; the box's text narrows the suppliers.
        form->showTab(TCountNoteForm::StockIn);
        QLineEdit *supplier = lineEdit(form, QStringLiteral("inSupplierBox"));
        supplier->setText(QStringLiteral("长沙"));
        QString search;
        // The chooser opens with the box's text as its search, and its first row then becomes the
        // box's text.
        QCOMPARE(chooseFirstFrom(supplier, &search), QStringLiteral("供销商列表"));
        QCOMPARE(search, QStringLiteral("长沙"));
        QCOMPARE(supplier->text(), QStringLiteral("长沙汽配"));
        qobject_cast<QComboBox *>(ui::box(form, QStringLiteral("入库类型")))->setCurrentText(QStringLiteral("调拨入库"));
        // With the type set to a transfer, the same box opens the department list instead.
        QCOMPARE(chooseFirstFrom(supplier), QStringLiteral("部门列表"));

        // A settlement opens its display.
        form->showTab(TCountNoteForm::Settlements);
        QString opened;
        ui::onNextModal([&](QDialog *d) { opened = QString::fromLatin1(d->metaObject()->className()); d->close(); });
        ui::doubleClickRow(form->grid(TCountNoteForm::Settlements), 0);
        // Compared by ending, so a namespace prefix in the class name does not matter.
        QVERIFY(opened.endsWith(QStringLiteral("TShowPayNoteForm")));
        form->close();
    }

    void settlementTabWithoutRows()
    {
        ui::FormFixture f;
        registerAll();
        auto *form = qobject_cast<TCountNoteForm *>(f.open(QStringLiteral("单据统计")));
        QVERIFY(ui::click(form, QStringLiteral("汇总")));
        form->showTab(TCountNoteForm::Settlements);
        // Emitted directly, as when the grid is activated while it has no row.
        emit form->grid(TCountNoteForm::Settlements)->emptyActivated();
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有可以查看的结算单!"));
        form->close();
    }

    void repairStatistics()
    {
        ui::FormFixture f;
        registerAll();
        repairOrder(f.db(), QStringLiteral("000000000001"), kToday.addDays(-1),
                    {{QStringLiteral("发动机保养"), 100}, {QStringLiteral("换机油"), 20.5}, {QStringLiteral("保养"), 30}});
        auto *form = qobject_cast<TCountRepairForm *>(f.open(QStringLiteral("维修业务统计")));
        QVERIFY(form);
        // Export before any run gives a message instead of a file.
        QVERIFY(ui::click(form, QStringLiteral("导出")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有记录可以导出,请重新汇总!"));
        QWidget *item = ui::box(form, QStringLiteral("服务项目"));
        // Enter runs the query; 发动机保养 and 保养 match 保养 but 换机油 does not, giving 100 + 30 = 130.
        ui::type(item, QStringLiteral("保养"));
        ui::pressEnter(item);
        QCOMPARE(form->grid()->rowCount(), 2);
        QCOMPARE(form->grid()->footerText(QStringLiteral("工时费")), QStringLiteral("130.00"));
        QCOMPARE(chartTotals(form->chart()), (QList<double>{130, 130, 130}));
        // "打印" of the chart previews it as a page of the report layer.
        int chartItems = 0;
        // Counts the chart items on the first page of the preview that the print button opens.
        ui::onNextModal([&](QDialog *d) {
            if (auto *preview = qobject_cast<print::PreviewDialog *>(d))
                for (const print::PageItem &item : preview->model().pages.at(0).items)
                    chartItems += item.kind == print::Item::Kind::Chart ? 1 : 0;
            d->close();
        });
        QVERIFY(ui::click(form->chart(), QStringLiteral("打印")));
        QCOMPARE(chartItems, 1);
        QString opened;
        ui::onNextModal([&](QDialog *d) { opened = QString::fromLatin1(d->metaObject()->className()); d->close(); });
        ui::doubleClickRow(form->grid(), 0);
        QVERIFY(opened.endsWith(QStringLiteral("TShowProduNoteForm")));
        form->close();
    }

    void stockReport()
    {
        ui::FormFixture f;
        registerAll();
        store::Db &db = f.db();
        const QString code = stocktest::addOilGoods(db);
        stock::StockNote in = stocktest::note(stock::Movement::In, stocktest::kWarehouse, {stocktest::line(code, 4, 40)});
        in.date = kToday.addDays(-2);
        stock::applyStockNote(db, in);
        auto *form = qobject_cast<TProductReportForm *>(f.open(QStringLiteral("出入库报表")));
        QVERIFY(form);
        // Printing before a run gives a message instead of a preview.
        QVERIFY(ui::click(form, QStringLiteral("打印")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有出入库信息记录可以打印,请重新汇总!"));

        // An end date forty days back lies before the start, so 汇总 is refused with a message.
        ui::type(ui::box(form, QStringLiteral("结束时间")), kToday.addDays(-40).toString(QStringLiteral("yyyy-MM-dd")));
        QVERIFY(ui::click(form, QStringLiteral("汇总")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("结束时间不能早于开始时间,请重新输入!"));
        ui::type(ui::box(form, QStringLiteral("结束时间")), kToday.toString(QStringLiteral("yyyy-MM-dd")));
        QVERIFY(ui::click(form, QStringLiteral("汇总")));
        QCOMPARE(form->grid()->rowCount(), 1);
        // The only movement is within the range, so stock starts at 0 and ends at the 4 units
        // brought in.
        QCOMPARE(form->grid()->displayText(0, QStringLiteral("期初数量")), QStringLiteral("0.000"));
        QCOMPARE(form->grid()->displayText(0, QStringLiteral("当时库存")), QStringLiteral("4.000"));
        QCOMPARE(form->grid()->footerText(QStringLiteral("入库金额合计")), QStringLiteral("40.00"));
        // One chart whose first series adds up to the in amount of 40.
        QCOMPARE(chartTotals(form->chart()), QList<double>{40});
        ExportCatcher exports;
        QVERIFY(ui::click(form, QStringLiteral("导出")));
        QCOMPARE(exports.files.size(), 1);
        form->close();

        auto *sort = qobject_cast<TProDuctSortReportForm *>(f.open(QStringLiteral("分类汇总报表")));
        QVERIFY(sort);
        QVERIFY(ui::click(sort, QStringLiteral("汇总")));
        QCOMPARE(sort->grid()->rowCount(), 1);
        QCOMPARE(sort->grid()->footerText(QStringLiteral("外购入库金额")), QStringLiteral("40.00"));
        sort->close();
    }
};

JC_TEST_MAIN(TestReportForms)
#include "tst_reportforms.moc"
