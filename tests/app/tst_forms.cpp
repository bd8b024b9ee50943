// What every setup form and every chooser of the program does alike, one table each:
// a clerk's "删除" is refused by the service's own check before anything is asked, and a
// chooser hands the picked row back to the box its caller tag names. And every form with a
// period has room for it.

#include "admin/dept/deptservice.h"
#include "admin/dept/employeeservice.h"
#include "admin/dept/forms/listdeptform.h"
#include "app/registerforms.h"
#include "customers/suppliers/forms/listclientform.h"
#include "customers/suppliers/supplierservice.h"
#include "shell/common/datagrid.h"
#include "shell/common/formregistry.h"
#include "shell/common/periodboxes.h"
#include "stock/forms/listproductobjectform.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/ui/chooseropener.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"
#include "workshop/forms/serviceitemchooser.h"
#include "workshop/serviceitems.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace ui = testsupport::ui;

namespace {

// One shop with a row for every form and chooser below: branch "二分店" (0002) with
// employee 张三, category 机油 with one goods, two suppliers, the service category 保养
// with two items.
void seedShop(store::Db &db)
{
    // Every row is added in the name of 管理员. The branch comes before the employee whose third
    // field names it, and 保养 comes before the two items filed under it.
    const QString admin = QStringLiteral("管理员");
    admin::addDepartment(db, {QStringLiteral("0002"), QStringLiteral("二分店"), {}, {}, {}, {}}, admin);
    admin::addEmployee(db, {{}, QStringLiteral("张三"), QStringLiteral("二分店"), {}, {}, {}}, admin);
    stocktest::addOilGoods(db);
    // There are two suppliers, so a refused delete must leave 供销商信息表 at 2 and the supplier chooser
    // has a row 1 to pick.
    for (const char *name : {"华通配件", "东方油品"}) {
        customers::Supplier s;
        s.name = QString::fromUtf8(name);
        customers::addSupplier(db, s, admin);
    }
    workshop::addServiceCategory(db, QStringLiteral("保养"), admin);
    // This 50-yuan item is what the 服务项目清单 case expects to see as "50.00" in labourFeeBox.
    workshop::addServiceItem(db, {QStringLiteral("保养"), QStringLiteral("更换机油"), store::Money::fromYuan(50), {}}, admin);
    workshop::addServiceItem(db, {QStringLiteral("保养"), QStringLiteral("四轮定位"), store::Money::fromYuan(120), {}}, admin);
}

// An opener with every box the choosers' tags name, which also takes a proposed operator code.
class Opener : public ui::ChooserOpener, public admin::OperatorCodeReceiver {
public:
    // The names given to ChooserOpener include every box that the chooser table expects to be
    // written or focused.
    explicit Opener(QWidget *parent)
        : ChooserOpener(parent, {QStringLiteral("codeBox"), QStringLiteral("deptBox"), QStringLiteral("deptBox2"),
                                 QStringLiteral("supplierBox"), QStringLiteral("receiverBox"), QStringLiteral("inSupplierBox"),
                                 QStringLiteral("outReceiverBox"), QStringLiteral("warehouseBox"), QStringLiteral("transferBox1"),
                                 QStringLiteral("transferBox2"), QStringLiteral("transferBox3"), QStringLiteral("transferBox4"),
                                 QStringLiteral("conditionBox"), QStringLiteral("categoryBox"), QStringLiteral("categoryCodeBox"),
                                 QStringLiteral("lastSequenceBox"), QStringLiteral("goodsBox"), QStringLiteral("serviceItemBox"),
                                 QStringLiteral("labourFeeBox"), QStringLiteral("nextBox")})
    {
    }
    // The proposed operator code is added under "operatorCodeProposed" only once one has arrived.
    // Tags that never propose one can then compare equal to maps without that key.
    QVariantMap texts() const
    {
        QVariantMap all = ChooserOpener::texts();
        if (!proposed.isEmpty())
            all.insert(QStringLiteral("operatorCodeProposed"), proposed);
        return all;
    }
    // Joins the department code and the sequence with a blank, e.g. "0002" and "01" give "0002
    // 01".
    void operatorCodeProposed(const QString &departmentCode, const QString &sequence) override
    {
        proposed = departmentCode + QLatin1Char(' ') + sequence;
    }
    QString proposed;
};

// Maps a chooser's title to a new chooser whose parent is the opener. An unknown title returns
// nullptr, which the test's QVERIFY(form) turns into a failure. The test also compares the form's
// own title with this string.
shell::ChooserForm *makeChooser(const QString &title, QWidget *opener)
{
    if (title == QStringLiteral("部门列表"))
        return new admin::TListDeptForm(opener);
    if (title == QStringLiteral("物品类别清单"))
        return new stock::TListProDuctObjectForm(opener);
    if (title == QStringLiteral("供销商列表"))
        return new customers::TListClientForm(opener);
    if (title == QStringLiteral("服务项目清单"))
        return new workshop::TListServiceItemForm(opener);
    return nullptr;
}

// The layout that places `widget`, under `layout`.
QLayout *layoutPlacing(QLayout *layout, QWidget *widget)
{
    // Searches depth-first and returns the innermost layout that holds the widget directly. The
    // `layout &&` guard ends the loop at once when the search recurses into an item that has no
    // layout, such as a plain widget item or a spacer.
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget)
            return layout;
        if (QLayout *inner = layoutPlacing(item->layout(), widget))
            return inner;
    }
    return nullptr;
}

} // namespace

class FormsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test, so f.open(name) and shell::registeredForms() can find every form.
    void initTestCase() { app::registerAllForms(); }

    // The service's refusal, in its icon, and nothing asked or deleted.
    void aClerkCannotDelete_data()
    {
        // The columns are: the form to open, the index of its grid, the row to select, the
        // expected refusal text and icon, the table counted afterwards, and its expected row
        // count.
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("rows");
        const int warning = QMessageBox::Warning;
        // Each row's count is the table's size with nothing deleted. The 物品 row uses the form's
        // second grid (index 1).
        QTest::newRow("部门") << "部门信息设置" << 0 << 1 << "只有经理或管理员才能删除部门!" << warning << "部门信息" << 2;
        QTest::newRow("员工") << "员工信息设置" << 0 << 0 << "只有经理或管理员才能删除员工信息!" << warning << "员工信息表" << 1;
        QTest::newRow("物品") << "TInitProductInfoForm" << 1 << 0 << "只有经理或管理员才能删除物品信息!" << warning << "物品信息表" << 1;
        QTest::newRow("物品类别") << "物品类别设置" << 0 << 0 << "只有经理或管理员才能删除物品类别信息!" << warning << "物品信息表" << 1;
        // Unlike the others, the supplier form refuses with an Information icon, and its text
        // reads 供商.
        QTest::newRow("供销商") << "供销商设置" << 0 << 0 << "只有经理或管理员才能删除供商信息!" << int(QMessageBox::Information)
                             << "供销商信息表" << 2;
        QTest::newRow("服务类别") << "TInitServiceObjectForm" << 0 << 0 << "只有经理或管理员才能删除服务类别信息!" << warning
                              << "服务项目信息表" << 2;
        // seedShop adds nothing to 会员类别信息表, so the count stays at 0 here.
        QTest::newRow("会员卡") << "会员卡设置" << 0 << 0 << "只有经理或管理员才能删除会员卡信息!" << warning
                             << "会员类别信息表" << 0;
    }
    void aClerkCannotDelete()
    {
        QFETCH(QString, form);
        QFETCH(int, grid);
        QFETCH(int, row);
        QFETCH(QString, refusal);
        QFETCH(int, icon);
        QFETCH(QString, table);
        QFETCH(int, rows);
        // The fixture is built with 操作员 among its arguments, which is the clerk that every service
        // check below must refuse.
        ui::FormFixture f(QStringLiteral("000001"), QStringLiteral("操作员"), QStringLiteral("小李"));
        seedShop(f.db());
        QDialog *opened = f.open(form);
        QVERIFY(opened);
        ui::grid(opened, grid)->setCurrentRow(row);
        // A Yes is queued so that any confirmation would be accepted and the delete would go
        // ahead. One message and an unchanged row count then show that only the refusal came.
        f.messages().answerNext(QMessageBox::Yes);      // were anything asked
        QVERIFY(ui::click(opened, QStringLiteral("删除")));
        // Exactly one message, meaning no question came before or after the refusal.
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().lastText(), refusal);
        QCOMPARE(int(f.messages().shown().last().icon), icon);
        // The row count afterwards must equal the seeded count, so nothing was deleted.
        QCOMPARE(testsupport::count(f.db(), table), rows);
        opened->close();
    }

    // Every tag of each chooser's table writes the picked value where its opener has the
    // box, with the follow-up and whatever more the tag hands over; an unknown tag writes
    // nothing and the chooser stays open.
    void aChooserHandsBackByCallerTag_data()
    {
        // The columns are: the chooser's title, the caller tag set on it, the row picked, how the
        // row is picked, the boxes and texts expected in the opener, and the box expected to hold
        // focus.
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("doubleClick");      // else "选择"
        QTest::addColumn<QVariantMap>("written");   // box -> text; empty: nothing (an unknown tag)
        QTest::addColumn<QString>("focus");         // the box with the focus afterwards, if the tag says

        const QString dept = QStringLiteral("部门列表");
        const QString branch = QStringLiteral("二分店");
        // A department case picks row 1 (二分店) by double click and expects only that branch name in
        // one box, plus the optional focus box.
        auto deptRow = [&](const QString &tag, const QString &box, const QString &focus = {}) {
            QTest::newRow(qPrintable(dept + QLatin1Char(' ') + tag)) << dept << tag << 1 << true
                                                                     << QVariantMap{{box, branch}} << focus;
        };
        // 用户管理 writes three entries. The branch goes in deptBox, "000201" goes in codeBox, and the
        // receiver gets department code 0002 with sequence 01, which texts() reports as "0002 01".
        QTest::newRow("部门列表 用户管理")
            << dept << QStringLiteral("用户管理") << 1 << true
            << QVariantMap{{QStringLiteral("deptBox"), branch}, {QStringLiteral("codeBox"), QStringLiteral("000201")},
                           {QStringLiteral("operatorCodeProposed"), QStringLiteral("0002 01")}}
            << QString();
        deptRow(QStringLiteral("物品入库"), QStringLiteral("supplierBox"), QStringLiteral("receiverBox"));
        deptRow(QStringLiteral("物品出库"), QStringLiteral("receiverBox"), QStringLiteral("inSupplierBox"));
        // The two statistics tags move focus to the same box they write.
        deptRow(QStringLiteral("物品入库统计"), QStringLiteral("inSupplierBox"), QStringLiteral("inSupplierBox"));
        deptRow(QStringLiteral("物品出库统计"), QStringLiteral("outReceiverBox"), QStringLiteral("outReceiverBox"));
        // Each of these six tags writes deptBox and moves focus nowhere.
        for (const char *tag : {"收费月结", "收费查询", "收费录入", "洗车单查询", "会员卡查询", "客户消费清单"})
            deptRow(QString::fromUtf8(tag), QStringLiteral("deptBox"));
        deptRow(QStringLiteral("库存初始化"), QStringLiteral("warehouseBox"));
        deptRow(QStringLiteral("洗车单查询2"), QStringLiteral("deptBox2"));
        // The transfer tags map 1 to 4 onto transferBox1 to transferBox4, e.g. 调拨入库情况统计3 writes
        // transferBox3.
        for (int i = 1; i <= 4; ++i)
            deptRow(QStringLiteral("调拨入库情况统计%1").arg(i), QStringLiteral("transferBox%1").arg(i));

        const QString categories = QStringLiteral("物品类别清单");
        const QVariantMap oil{{QStringLiteral("categoryBox"), QStringLiteral("机油")}};
        // The category chooser picks row 0, 机油, with the 选择 button rather than a double click.
        for (const char *tag : {"物品设置", "仓库盘点", "物品查询"})
            QTest::newRow(qPrintable(categories + QLatin1Char(' ') + QString::fromUtf8(tag)))
                << categories << QString::fromUtf8(tag) << 0 << false << oil << QString();
        // 仓库资料导入 also hands over the category's code 101 and its last sequence 0001.
        QTest::newRow("物品类别清单 仓库资料导入")
            << categories << QStringLiteral("仓库资料导入") << 0 << false
            << QVariantMap{{QStringLiteral("categoryBox"), QStringLiteral("机油")},
                           {QStringLiteral("categoryCodeBox"), QStringLiteral("101")},
                           {QStringLiteral("lastSequenceBox"), QStringLiteral("0001")}}
            << QString();
        // 物品 is not one of the category chooser's tags, so nothing may be written.
        QTest::newRow("物品类别清单 unknown") << categories << QStringLiteral("物品") << 0 << false << QVariantMap() << QString();

        const QString suppliers = QStringLiteral("供销商列表");
        QTest::newRow("供销商列表 物品入库") << suppliers << QStringLiteral("物品入库") << 1 << true
                                      << QVariantMap{{QStringLiteral("supplierBox"), QStringLiteral("东方油品")}}
                                      << QStringLiteral("receiverBox");
        QTest::newRow("供销商列表 物品出库") << suppliers << QStringLiteral("物品出库") << 1 << true
                                      << QVariantMap{{QStringLiteral("receiverBox"), QStringLiteral("东方油品")}}
                                      << QStringLiteral("inSupplierBox");
        QTest::newRow("供销商列表 出库查询") << suppliers << QStringLiteral("出库查询") << 1 << true
                                      << QVariantMap{{QStringLiteral("conditionBox"), QStringLiteral("东方油品")}}
                                      << QString();
        QTest::newRow("供销商列表 unknown") << suppliers << QStringLiteral("未知用途") << 1 << true << QVariantMap() << QString();

        // The grid lists 四轮定位 before 更换机油, so row 1 is 更换机油 and its 50-yuan fee is shown as
        // "50.00".
        const QString items = QStringLiteral("服务项目清单");   // 保养: 四轮定位, 更换机油
        QTest::newRow("服务项目清单 托收单录入")
            << items << QStringLiteral("托收单录入") << 1 << false
            << QVariantMap{{QStringLiteral("serviceItemBox"), QStringLiteral("更换机油")},
                           {QStringLiteral("labourFeeBox"), QStringLiteral("50.00")}}
            << QString();
        // 托修单录入 differs from 托收单录入 by one character and must count as unknown.
        QTest::newRow("服务项目清单 unknown") << items << QStringLiteral("托修单录入") << 1 << false << QVariantMap() << QString();
    }
    void aChooserHandsBackByCallerTag()
    {
        QFETCH(QString, chooser);
        QFETCH(QString, tag);
        QFETCH(int, row);
        QFETCH(bool, doubleClick);
        QFETCH(QVariantMap, written);
        QFETCH(QString, focus);
        ui::FormFixture f;
        seedShop(f.db());
        auto *opener = f.show(new Opener(f.owner()));
        // makeChooser returns nullptr for an unknown title. Holding the result in a QPointer lets
        // the test see the chooser deleted after a successful pick.
        QPointer<shell::ChooserForm> form = makeChooser(chooser, opener);
        QVERIFY(form);
        QCOMPARE(form->title(), chooser);
        f.show(form.data());
        // The tag is set after the chooser is shown and before any row is picked.
        form->setCallerTag(tag);
        if (doubleClick) {
            ui::doubleClickRow(form->grid(), row);
        } else {
            form->grid()->setCurrentRow(row);
            QVERIFY(ui::click(form, QStringLiteral("选择")));
        }
        // The maps must be exactly equal, so a box written by an unknown tag, or an extra box
        // written by a known one, fails.
        QCOMPARE(opener->texts(), written);
        if (written.isEmpty()) {
            // An unknown tag leaves the chooser open, so it is closed by hand. Otherwise
            // QTRY_VERIFY spins the event loop until the chooser is gone.
            QVERIFY(form && form->isVisible());
            form->close();
        } else {
            QTRY_VERIFY(!form);
        }
        if (!focus.isEmpty()) {
            // The opener is activated first so that focusWidget() reports the focus the chooser
            // set.
            ui::activate(opener);
            QCOMPARE(opener->focusWidget(), opener->edit(focus));
        }
        opener->close();
    }

    // At a form's own size the line of its period is no wider than the form: a line that is
    // lays its boxes over each other (the chooser took 84 px more).
    void everyPeriodFitsItsForm()
    {
        QStringList tooNarrow;
        int periods = 0;
        ui::FormFixture f;
        for (const QString &function : shell::registeredForms()) {
            // Each function is granted first so that rights do not stop the form from opening. A
            // form that still does not open is skipped.
            f.grant(function);
            QPointer<QDialog> form = f.open(function);
            if (!form)
                continue;
            for (shell::PeriodPresetBox *chooser : form->findChildren<shell::PeriodPresetBox *>()) {
                // The period chooser sits inside a widget together with the end box. That widget's
                // row is measured in its parent widget's layout.
                QWidget *endBoxWithChooser = chooser->parentWidget();
                if (!endBoxWithChooser->isVisible())
                    continue;   // on a page not in front
                ++periods;
                // A null result means the parent's layout does not place the widget, and the test
                // fails naming the function.
                QLayout *line = layoutPlacing(endBoxWithChooser->parentWidget()->layout(), endBoxWithChooser);
                QVERIFY2(line, qPrintable(function));
                // The line's minimum width is compared with the width it actually got. For
                // example, a line needing 400 px inside 316 px is recorded as "name: 400 px in
                // 316".
                if (line->minimumSize().width() > line->geometry().width())
                    tooNarrow << QStringLiteral("%1: %2 px in %3").arg(function).arg(line->minimumSize().width()).arg(line->geometry().width());
            }
            // The QPointer may already be null if the form deleted itself.
            if (form)
                form->close();
            // Deferred deletes are flushed so that each form is gone before the next one opens.
            ui::flushDeletes();
        }
        // Guards against passing with nothing measured when no visible period is found.
        QVERIFY(periods > 0);
        QVERIFY2(tooNarrow.isEmpty(), qPrintable(tooNarrow.join(QStringLiteral("; "))));
    }
};

JC_TEST_MAIN(FormsTest)
#include "tst_forms.moc"
