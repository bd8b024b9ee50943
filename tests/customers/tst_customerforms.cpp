/*
 * Drives the customer forms (entry, list, query, consumption points, due reminders) through a
 * FormFixture that opens a registered form by name over a test database and records the message
 * boxes it shows. Each test builds its own fixture, seeds rows with SQL, then works the form with
 * the ui helpers as a user would. It checks the messages shown, the rows stored and the operation
 * journal. Dialogs that open modally during a click are handled by ui::onNextModal callbacks,
 * which are queued before that click.
 */
#include "customers/forms/alterclientform.h"
#include "customers/forms/entermemberform.h"
#include "customers/forms/findmemberform.h"
#include "customers/forms/listmemberform.h"
#include "customers/forms/memberpayinfoform.h"
#include "customers/forms/registercustomers.h"

#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/gridproxy.h"
#include "shell/common/gridview.h"
#include "tests/support/fixtures.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QMessageBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace customers;
namespace ui = testsupport::ui;

namespace {

// Inserts one customer row with the fixed name 老客户 and department A. If column is given, a second
// statement sets that column to due. For example, insertCustomer(db, "粤R1", "换机油时间", today + 7)
// leaves one row whose oil-change date is a week out. The column name is spliced into the SQL
// text, so callers must pass a real column name.
void insertCustomer(store::Db &db, const QString &plate, const QString &column = {}, const QDate &due = {})
{
    db.execWrite(QStringLiteral("INSERT INTO 客户信息表 (车牌号码, 客户姓名, 建档部门) VALUES (?,?,?)"),
                 {plate, QStringLiteral("老客户"), QStringLiteral("A")});
    // With no column, the row keeps only what the insert set, so every date column stays unset.
    if (!column.isEmpty())
        db.execWrite(QStringLiteral("UPDATE 客户信息表 SET %1 = ? WHERE 车牌号码 = ?").arg(column), {due, plate});
}

// Reads one column of the row with that plate as text. The tests rely on an unset column reading
// back as an empty string.
QString stored(store::Db &db, const QString &column, const QString &plate)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM 客户信息表 WHERE 车牌号码 = ?").arg(column), {plate}).toString();
}

} // namespace

// Qt Test class: each private slot is a test, and each slot ending in _data supplies the rows for
// the slot of the same name.
class CustomerFormsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before every test function, so the customer forms are registered again
    // before each test can open them by name.
    void init() { registerCustomerForms(); }

    // An existing plate typed after "新增" switches to modifying; edits survive leaving the
    // read-only plate box; an empty 里程数 shows "0" and saves; "1.5" is refused.
    void entryFlow()
    {
        ui::FormFixture f;
        insertCustomer(f.db(), QStringLiteral("粤A100"));
        auto *form = qobject_cast<TEnterMemberForm *>(f.open(QStringLiteral("TEnterMemberForm")));
        QVERIFY(form);
        // After "新增" the plate box starts with the operator context's plate prefix.
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        QVERIFY(form->isAdding());
        QLineEdit *plate = ui::edit(form, QStringLiteral("车牌号码"));
        QCOMPARE(plate->text(), f.operatorContext().platePrefix);
        ui::type(plate, QStringLiteral("粤A100"));
        // Leaving the plate box runs the existence check. An existing plate loads that record, so
        // the name shows 老客户 and the empty 里程数 shows "0".
        ui::leave(plate);
        QCOMPARE(f.messages().lastText(), QStringLiteral("该车牌号码的车辆已存在,可修改其信息再保存!"));
        QVERIFY(form->isModifying() && !form->isAdding());
        QVERIFY(plate->isReadOnly());
        QCOMPARE(ui::edit(form, QStringLiteral("里程数"))->text(), QStringLiteral("0"));
        QCOMPARE(ui::edit(form, QStringLiteral("客户名称"))->text(), QStringLiteral("老客户"));

        ui::type(ui::edit(form, QStringLiteral("客户名称")), QStringLiteral("新名字"));
        // Focusing and leaving the now read-only plate box again must not reload the record; a
        // reload would put 老客户 back over the typed 新名字.
        plate->setFocus();
        ui::leave(plate);
        QCOMPARE(ui::edit(form, QStringLiteral("客户名称"))->text(), QStringLiteral("新名字"));
        ui::type(ui::box(form, QStringLiteral("季审时间")), QStringLiteral("2026-10-01"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(stored(f.db(), QStringLiteral("客户姓名"), QStringLiteral("粤A100")), QStringLiteral("新名字"));
        QCOMPARE(stored(f.db(), QStringLiteral("里程数"), QStringLiteral("粤A100")), QStringLiteral("0"));
        // A save in modify mode journals 修改客户信息 with the plate, while a new record journals
        // 建立客户档案, as checked further down.
        QCOMPARE(testsupport::journalText(f.db()), QStringLiteral("修改客户信息,车牌号码:粤A100"));
        // After the save the form leaves modify mode, and the plate box becomes editable again.
        QVERIFY(!form->isModifying() && !plate->isReadOnly());

        QVERIFY(ui::click(form, QStringLiteral("新增")));
        ui::type(plate, QStringLiteral("粤A200"));
        // "1.5" must be refused as 里程数. The row count of 1 afterwards proves nothing was inserted.
        ui::type(ui::edit(form, QStringLiteral("里程数")), QStringLiteral("1.5"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("里程数必须是整数,请重新输入!"));
        QCOMPARE(testsupport::count(f.db(), QStringLiteral("客户信息表")), 1);
        ui::type(ui::edit(form, QStringLiteral("里程数")), QStringLiteral("15"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(stored(f.db(), QStringLiteral("里程数"), QStringLiteral("粤A200")), QStringLiteral("15"));
        // A date field left untouched on a new record is stored unset and reads back empty.
        QVERIFY(stored(f.db(), QStringLiteral("打腊时间"), QStringLiteral("粤A200")).isEmpty());
        QCOMPARE(testsupport::journalText(f.db()), QStringLiteral("建立客户档案,车牌号码:粤A200"));
    }

    // "新增" while a modification is loaded starts a clean new record.
    void newDuringModification()
    {
        ui::FormFixture f;
        insertCustomer(f.db(), QStringLiteral("粤A100"));
        auto *form = qobject_cast<TEnterMemberForm *>(f.open(QStringLiteral("TEnterMemberForm")));
        // Puts the form into modify mode directly, without going through the list, so that "新增" is
        // tested from a loaded record.
        form->loadForModification(*customerByPlate(f.db(), QStringLiteral("粤A100")));
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        QVERIFY(form->isAdding() && !form->isModifying());
        QVERIFY(!ui::edit(form, QStringLiteral("车牌号码"))->isReadOnly());
        QVERIFY(ui::edit(form, QStringLiteral("客户名称"))->text().isEmpty());
    }

    // "修改" opens the list; a pick (either way) of a record with an empty 里程数 shows "0" and saves.
    void pickFromList_data()
    {
        // The false row picks with the "选择" button; the true row picks by double-clicking the row.
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("选择") << false;
        QTest::newRow("double-click") << true;
    }
    void pickFromList()
    {
        QFETCH(bool, doubleClick);
        ui::FormFixture f;
        insertCustomer(f.db(), QStringLiteral("粤A100"));
        insertCustomer(f.db(), QStringLiteral("粤A200"));
        auto *form = qobject_cast<TEnterMemberForm *>(f.open(QStringLiteral("TEnterMemberForm")));
        // Queued before clicking "修改" because the list dialog opens modally during that click and
        // must be answered from inside it.
        ui::onNextModal([&](QDialog *d) {
            auto *list = qobject_cast<TListMemberForm *>(d);
            // Row 1 is expected to be 粤A200, as the plate check after the pick confirms.
            list->grid()->setCurrentRow(1);
            if (doubleClick)
                ui::doubleClickRow(list->grid(), 1);
            else
                ui::click(list, QStringLiteral("选择"));
        });
        QVERIFY(ui::click(form, QStringLiteral("修改")));
        QVERIFY(form->isModifying());
        QCOMPARE(ui::edit(form, QStringLiteral("车牌号码"))->text(), QStringLiteral("粤A200"));
        QCOMPARE(ui::edit(form, QStringLiteral("里程数"))->text(), QStringLiteral("0"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(testsupport::journalText(f.db()), QStringLiteral("修改客户信息,车牌号码:粤A200"));
        QCOMPARE(stored(f.db(), QStringLiteral("里程数"), QStringLiteral("粤A200")), QStringLiteral("0"));
    }

    // A clerk is refused before any question; a manager deletes after "是", with the journal entry.
    void listDelete_data()
    {
        // The clerk (操作员) row keeps its 1 row, and its last message is the refusal. The manager
        // (经理) row keeps 0 rows, and its last message is the confirmation question it answered.
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("lastMessage");
        QTest::newRow("操作员") << "操作员" << 1 << "只有经理或管理员才能删除该客户信息!";
        QTest::newRow("经理") << "经理" << 0 << "你确定要删除该客户信息吗?";
    }
    void listDelete()
    {
        QFETCH(QString, category);
        QFETCH(int, left);
        QFETCH(QString, lastMessage);
        // The category from the data row sets the operator's role for this fixture.
        ui::FormFixture f(QStringLiteral("000009"), category, QStringLiteral("小王"));
        insertCustomer(f.db(), QStringLiteral("粤C1"));
        auto *list = qobject_cast<TListMemberForm *>(f.open(QStringLiteral("客户清单")));
        QVERIFY(list);
        list->runSearch();   // a search leaves its first row highlighted, ready to delete
        // A queued "是" answer; the clerk row never consumes it, because the refusal comes before
        // any question.
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(list, QStringLiteral("删除")));
        QCOMPARE(f.messages().lastText(), lastMessage);
        QCOMPARE(testsupport::count(f.db(), QStringLiteral("客户信息表")), left);
        // Expects one deletion journal entry for the manager (1 - 0) and none for the clerk (1 -
        // 1).
        QCOMPARE(testsupport::count(f.db(), QStringLiteral("操作流水表"), QStringLiteral("业务内容 = ?"),
                                    {QStringLiteral("删除客户信息:粤C1")}),
                 1 - left);
        QCOMPARE(list->grid()->rowCount(), left);
    }

    // A cell edited in the list is written when the cursor leaves its row (no journal); a
    // refused value shows its message and restores the row; the plate cannot be edited.
    void listEditsInPlace_data()
    {
        // An empty message means the value is accepted. stored is compared with the first ten
        // characters of the column's text afterwards.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("name") << "客户姓名" << QVariant(QStringLiteral("新名字")) << "" << "新名字";
        QTest::newRow("mileage") << "里程数" << QVariant(QStringLiteral("1200")) << "" << "1200";
        QTest::newRow("mileage not whole") << "里程数" << QVariant(QStringLiteral("1.5"))
                                           << "里程数必须是整数,请重新输入!" << "0";
        // Twenty-six Chinese characters, one more than the 25 the message allows, so the stored
        // name stays 老客户.
        QTest::newRow("too wide") << "客户姓名" << QVariant(QString(26, QChar(0x4E00)))
                                  << "客户名称最长50个字节(25个汉字),请重新输入!" << "老客户";
        // A loosely typed date is stored in full ISO form: 2027-3-5 becomes 2027-03-05.
        QTest::newRow("date typed") << "打腊时间" << QVariant(QStringLiteral("2027-3-5")) << "" << "2027-03-05";
        QTest::newRow("date emptied") << "年审时间" << QVariant(QString()) << "" << "";
        QTest::newRow("not a date") << "年审时间" << QVariant(QStringLiteral("2027-13-45"))
                                    << "年审时间不是正确的日期,请重新输入!" << "2026-01-31";
        // The row is deleted after the edit is made but before it is written, so the write finds
        // nothing. The stored value is empty because the row is gone.
        QTest::newRow("deleted meanwhile") << "客户姓名" << QVariant(QStringLiteral("新名字"))
                                           << "该客户信息已被其他用户删除,修改没有保存!" << "";
    }
    void listEditsInPlace()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        ui::FormFixture f;
        // 粤A1 gets 年审时间 2026-01-31. The following update sets 里程数 to 0 on it, the only row so far.
        // 粤A2 is added afterwards so there is a second row for the cursor to move to.
        insertCustomer(f.db(), QStringLiteral("粤A1"), QStringLiteral("年审时间"), QDate(2026, 1, 31));
        f.db().execWrite(QStringLiteral("UPDATE 客户信息表 SET 里程数 = 0"));
        insertCustomer(f.db(), QStringLiteral("粤A2"));
        auto *list = qobject_cast<TListMemberForm *>(f.open(QStringLiteral("客户清单")));
        QVERIFY(list);
        shell::DataGrid *grid = list->grid();
        // Captured so that a refused edit can be shown to have restored the row's original value.
        const QVariant before = grid->value(0, field);
        grid->setCurrentRow(0);
        const auto cell = [&](const QString &name) { return grid->proxy()->index(0, grid->proxy()->columnOf(name)); };
        // The plate column must not be editable in place.
        QVERIFY(!(grid->proxy()->flags(cell(QStringLiteral("车牌号码"))) & Qt::ItemIsEditable));
        QVERIFY(grid->proxy()->setData(cell(field), typed));
        // Only the "deleted meanwhile" row removes the record, between the edit and the cursor
        // leaving its row.
        if (QString::fromUtf8(QTest::currentDataTag()) == QStringLiteral("deleted meanwhile"))
            f.db().execWrite(QStringLiteral("DELETE FROM 客户信息表 WHERE 车牌号码 = '粤A1'"));
        // Moving the cursor off row 0 is what writes its pending edit.
        grid->setCurrentRow(1);
        // The write may complete later. QTRY_VERIFY polls until no row is left pending, shown by a
        // negative pendingRow.
        QTRY_VERIFY(grid->proxy()->pendingRow() < 0);
        QCOMPARE(f.messages().count(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(f.messages().lastText(), message);
            QCOMPARE(grid->value(0, field), before);   // the row shows what is stored again
        }
        const QVariant value = f.db().scalar(QStringLiteral("SELECT %1 FROM 客户信息表 WHERE 车牌号码 = '粤A1'").arg(field));
        // Dates are compared in ISO form, and left(10) drops any time part from other text. For
        // example, "2027-03-05" compares as it stands.
        const QString text = value.metaType().id() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                                       : value.toString();
        QCOMPARE(text.left(10), stored);
        // Edits made in place in the list never write a journal entry.
        QCOMPARE(testsupport::count(f.db(), QStringLiteral("操作流水表")), 0);
    }

    // An edit still pending when the list closes is written.
    void listEditWrittenOnClose()
    {
        ui::FormFixture f;
        insertCustomer(f.db(), QStringLiteral("粤A1"));
        auto *list = qobject_cast<TListMemberForm *>(f.open(QStringLiteral("客户清单")));
        shell::DataGrid *grid = list->grid();
        grid->setCurrentRow(0);
        // Leaves an edit pending on row 0 without moving the cursor, so only closing the list can
        // write it.
        QVERIFY(grid->proxy()->setData(grid->proxy()->index(0, grid->proxy()->columnOf(QStringLiteral("联系电话"))),
                                       QStringLiteral("12345")));
        QVERIFY(ui::click(list, QStringLiteral("退出")));
        QCOMPARE(stored(f.db(), QStringLiteral("联系电话"), QStringLiteral("粤A1")), QStringLiteral("12345"));
    }

    // A pick in the list opened from the main window shows the customer query of that plate;
    // an empty repair-order page refuses the double-click; an empty condition is refused.
    void listPickOpensQuery()
    {
        ui::FormFixture f;
        insertCustomer(f.db(), QStringLiteral("粤A100"));
        // One settlement completed today for 300 gives the query's page 2 one row and a footer
        // total of 300.00.
        f.db().execWrite(QStringLiteral("INSERT INTO 结算单主表 (结算单编号, 车牌号码, 完工时间, 整单金额合计) VALUES ('J1', '粤A100', ?, 300)"),
                         {QDate::currentDate()});
        auto *list = qobject_cast<TListMemberForm *>(f.open(QStringLiteral("客户清单")));
        QString name;
        int settlements = -1;
        QString total;
        QStringList messages;
        // Runs inside the query dialog that "选择" opens modally, collecting what it shows before
        // closing it.
        ui::onNextModal([&](QDialog *d) {
            auto *query = qobject_cast<TFindMemberForm *>(d);
            name = query->detail(QStringLiteral("客户名称"));
            settlements = query->page(2)->rowCount();
            total = query->page(2)->footerText(QStringLiteral("整单金额合计"));
            // The view has no row to click: the grid's double-click signal stands for it.
            emit query->page(0)->rowActivated(0);
            messages << f.messages().lastText();
            // Emptying the condition and querying must be refused with its own message.
            ui::type(ui::box(query, QStringLiteral("条件")), QString());
            ui::click(query, QStringLiteral("查询"));
            messages << f.messages().lastText();
            query->close();
        });
        QVERIFY(ui::click(list, QStringLiteral("选择")));
        QCOMPARE(name, QStringLiteral("老客户"));
        QCOMPARE(settlements, 1);
        QCOMPARE(total, QStringLiteral("300.00"));
        QCOMPARE(messages, (QStringList{QStringLiteral("没有可以查看的托修单!"),
                                        QStringLiteral("请输入查询条件,不能无条件查询!谢谢合作!")}));
        // After the query closes, the list it was opened from is still showing.
        QVERIFY(list->isVisible());
    }

    // A double-click on the empty repair-order or settlement page of a query says there
    // is nothing to see.
    void doubleClickOnAnEmptyPageSaysSo_data()
    {
        // Both the repair-order page (0) and the settlement page (2) give the same message when
        // empty.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("message");
        QTest::newRow("托修单清单") << 0 << QStringLiteral("没有可以查看的托修单!");
        QTest::newRow("结算单清单") << 2 << QStringLiteral("没有可以查看的托修单!");
    }
    void doubleClickOnAnEmptyPageSaysSo()
    {
        QFETCH(int, page);
        QFETCH(QString, message);
        ui::FormFixture f;
        auto *query = qobject_cast<TFindMemberForm *>(f.open(QStringLiteral("TFindMemberForm")));
        QVERIFY(query);
        // No customer rows are seeded, so the query for this plate leaves every page empty.
        ui::type(ui::box(query, QStringLiteral("条件")), QStringLiteral("粤Z0"));
        QVERIFY(ui::click(query, QStringLiteral("查询")));
        query->tabs()->setCurrentIndex(page);
        QCOMPARE(query->page(page)->rowCount(), 0);
        // The double-click lands on the empty viewport, and the form answers with its
        // nothing-to-see message.
        QTest::mouseDClick(query->page(page)->view()->viewport(), Qt::LeftButton);
        QCOMPARE(f.messages().lastText(), message);
        query->close();
    }

    // Count and points come from the grid's aggregate; "打印" before "汇总" is refused; a text
    // without a radio runs nothing; the printed list repeats its column header on every page.
    void consumptionPoints()
    {
        ui::FormFixture f;
        const QDate today = QDate::currentDate();
        // Inserts one consumption row for 钱七, dated today, with the given plate, kind, department
        // and amount.
        const auto charge = [&](const QString &plate, const QString &kind, const QString &department, int amount) {
            f.db().execWrite(QStringLiteral("INSERT INTO 客户消费表 (车牌号码, 客户姓名, 消费类型, 消费时间, 服务部门, 收费金额) "
                                            "VALUES (?, '钱七', ?, ?, ?, ?)"),
                             {plate, kind, today, department, amount});
        };
        charge(QStringLiteral("粤P1"), QStringLiteral("汽车维修"), QStringLiteral("一店"), 300);
        charge(QStringLiteral("粤P1"), QStringLiteral("汽车美容服务"), QStringLiteral("二店"), 20);
        auto *form = qobject_cast<TMemberPayInfoForm *>(f.open(QStringLiteral("客户消费积分")));
        QVERIFY(form);
        // Printing before any summary is refused.
        QVERIFY(ui::click(form, QStringLiteral("打印")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有客户消费信息可以打印,请重新查询后再打印!"));
        // A condition typed without choosing a radio runs no search, so the grid stays empty.
        ui::type(ui::box(form, QStringLiteral("条件")), QStringLiteral("粤P1"));
        QVERIFY(ui::click(form, QStringLiteral("汇总")));
        QCOMPARE(form->grid()->rowCount(), 0);
        QVERIFY(ui::click(form, QStringLiteral("车牌号码")));
        // A lower-case letter still finds the plate, so plate matching ignores case.
        ui::type(ui::box(form, QStringLiteral("条件")), QStringLiteral("粤p1"));
        QVERIFY(ui::click(form, QStringLiteral("汇总")));
        // Footer row 0 holds the count (2) and row 1 the total (300 + 20 = 320.00).
        QCOMPARE(form->grid()->footerText(QStringLiteral("收费金额"), 0), QStringLiteral("2"));
        QCOMPARE(form->grid()->footerText(QStringLiteral("收费金额"), 1), QStringLiteral("320.00"));

        // Sixty more 1-yuan rows make the printout long enough to span pages.
        for (int i = 0; i < 60; ++i)
            charge(QStringLiteral("粤P2"), QStringLiteral("物品销售"), QStringLiteral("一店"), 1);
        // With the 服务部门 radio the summary returns all 62 rows: the 2 earlier charges plus the 60
        // added. Row 0 holds the 300 charge.
        QVERIFY(ui::click(form, QStringLiteral("服务部门")));
        QVERIFY(ui::click(form, QStringLiteral("汇总")));
        QCOMPARE(form->grid()->rowCount(), 62);
        QCOMPARE(form->grid()->value(0, QStringLiteral("收费金额")).toDouble(), 300.0);
        // Each printed page must carry the column header 消费金额 and its own page number 第n页. The
        // earlier total 320.00 must not appear anywhere in the printout.
        const print::PageModel pages = form->printedPages();
        QVERIFY(pages.pageCount() >= 2);
        for (int i = 0; i < pages.pageCount(); ++i) {
            const QStringList texts = pages.pages[i].texts();
            QVERIFY(texts.contains(QStringLiteral("消费金额")));
            QVERIFY(texts.contains(QStringLiteral("第%1页").arg(i + 1)));
        }
        QVERIFY(!pages.texts().contains(QStringLiteral("320.00")));
    }

    // A condition box keeps what is typed: a department (compared as typed) with small
    // Latin letters is found, and a plate in another case still is.
    void conditionBoxesKeepWhatIsTyped()
    {
        ui::FormFixture f;
        f.db().execWrite(QStringLiteral("INSERT INTO 客户消费表 (车牌号码, 客户姓名, 消费类型, 消费时间, 服务部门, 收费金额) "
                                        "VALUES ('粤P1', 'mr钱', '汽车维修', ?, 'abc店', 300)"),
                         {QDate::currentDate()});
        auto *form = qobject_cast<TMemberPayInfoForm *>(f.open(QStringLiteral("客户消费积分")));
        QVERIFY(form);
        // Chooses the radio, types the condition, runs "汇总" and returns how many rows the grid
        // shows.
        const auto rowsFound = [&](const QString &radio, const QString &text) {
            ui::click(form, radio);
            ui::type(ui::box(form, QStringLiteral("条件")), text);
            ui::click(form, QStringLiteral("汇总"));
            return form->grid()->rowCount();
        };
        QCOMPARE(rowsFound(QStringLiteral("服务部门"), QStringLiteral("abc店")), 1);
        // The condition box still holds exactly what was typed, small Latin letters included.
        QCOMPARE(qobject_cast<QLineEdit *>(ui::box(form, QStringLiteral("条件")))->text(), QStringLiteral("abc店"));
        // A department is compared as typed, so ABC店 does not find abc店.
        QCOMPARE(rowsFound(QStringLiteral("服务部门"), QStringLiteral("ABC店")), 0);
        QCOMPARE(rowsFound(QStringLiteral("车牌号码"), QStringLiteral("粤p1")), 1);
    }

    // The default reminder list includes 粤R1, whose oil change is due in 7 days, and leaves out
    // 粤R2, due in 8. "季审到期" then lists only 粤R3, whose 打腊时间 is 10 days out, and hides every
    // reminder date column but 季审时间.
    void reminderKindShowsItsColumn()
    {
        ui::FormFixture f;
        const QDate today = QDate::currentDate();
        insertCustomer(f.db(), QStringLiteral("粤R1"), QStringLiteral("换机油时间"), today.addDays(7));
        insertCustomer(f.db(), QStringLiteral("粤R2"), QStringLiteral("换机油时间"), today.addDays(8));
        insertCustomer(f.db(), QStringLiteral("粤R3"), QStringLiteral("打腊时间"), today.addDays(10));
        auto *form = qobject_cast<TAlterClientForm *>(f.open(QStringLiteral("TAlterClientForm")));
        QVERIFY(form);
        shell::DataGrid *grid = form->grid();
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->value(0, QStringLiteral("车牌号码")).toString(), QStringLiteral("粤R1"));
        QVERIFY(ui::click(form, QStringLiteral("季审到期")));
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->value(0, QStringLiteral("车牌号码")).toString(), QStringLiteral("粤R3"));
        QStringList titles;
        for (int column : grid->visibleColumns())
            titles << grid->columnTitle(column);
        QVERIFY(titles.contains(QStringLiteral("季审时间")));
        for (const char *other : {"年审时间", "购保险时间", "换机油时间", "二保时间", "其它提醒时间", "会员卡到期时间"})
            QVERIFY2(!titles.contains(QString::fromUtf8(other)), other);
    }

    // Without "客户信息录入" the double-click is refused; with it the entry form opens in its
    // modify mode, and after a save the list still shows the old date.
    void reminderDoubleClick()
    {
        // A clerk without the "客户信息录入" right is refused the double-click, and the reminder list
        // stays open.
        ui::FormFixture f(QStringLiteral("000009"), QStringLiteral("操作员"), QStringLiteral("小王"));
        const QDate due = QDate::currentDate().addDays(2);
        insertCustomer(f.db(), QStringLiteral("粤R1"), QStringLiteral("换机油时间"), due);
        auto *form = qobject_cast<TAlterClientForm *>(f.open(QStringLiteral("TAlterClientForm")));
        ui::doubleClickRow(form->grid(), 0);
        QCOMPARE(f.messages().lastText(), QStringLiteral("您没有修改客户信息的权限,请与系统管理员联系!"));
        QVERIFY(form->isVisible());

        // Once the right is granted, the double-click opens the entry form modally, handled by the
        // callback below.
        f.grant(QStringLiteral("客户信息录入"));
        QString title;
        bool newHidden = false;
        ui::onNextModal([&](QDialog *d) {
            auto *entry = qobject_cast<TEnterMemberForm *>(d);
            title = entry->title();
            // In modify mode the entry form hides its "新增" button.
            newHidden = !ui::button(entry, QStringLiteral("新增"))->isVisible();
            ui::type(ui::box(entry, QStringLiteral("换机油时间")), QStringLiteral("2030-01-01"));
            ui::click(entry, QStringLiteral("保存"));
            entry->close();
        });
        ui::doubleClickRow(form->grid(), 0);
        QCOMPARE(title, QStringLiteral("客户信息修改"));
        QVERIFY(newHidden);
        // The database holds the new date, while the list still shows the date it loaded, because
        // the list is not refreshed after the save.
        QCOMPARE(store::toDate(f.db().scalar(QStringLiteral("SELECT 换机油时间 FROM 客户信息表"))), QDate(2030, 1, 1));
        QCOMPARE(store::toDate(form->grid()->value(0, QStringLiteral("换机油时间"))), due);
    }
};

JC_TEST_MAIN(CustomerFormsTest)
#include "tst_customerforms.moc"
