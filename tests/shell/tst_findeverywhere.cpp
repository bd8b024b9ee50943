// The main window's search box: what each kind of text finds, and the way from the box to
// the form that shows it, through the permission gate.
#include "shell/common/database.h"
#include "shell/common/findeverywhere.h"
#include "shell/common/formregistry.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/core/commandtable.h"
#include "shell/core/globalsearch.h"
#include "shell/mainwindow.h"
#include "store/searchkeys.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTest>

using namespace shell;
namespace ui = testsupport::ui;

namespace {

// Two customers, a goods, a repair order and a settlement whose numbers differ only in the
// last digit, a service note and a wash card.
void seed(store::Db &db)
{
    const QList<QVariantList> customers = {{QStringLiteral("京A12345"), QStringLiteral("张三"), QStringLiteral("010-1234"), QStringLiteral("13800004321")},
                                           {QStringLiteral("沪B99999"), QStringLiteral("O'Brien"), QString(), QString()}};
    for (const QVariantList &c : customers)
        db.execWrite(QStringLiteral("INSERT INTO 客户信息表 (车牌号码, 客户姓名, 联系电话, 手机号码) VALUES (?, ?, ?, ?)"), c);
    db.execWrite(QStringLiteral("INSERT INTO 物品信息表 (物品编号, 物品名称, 物品规格, 条形码) VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("0010001"), QStringLiteral("机油"), QStringLiteral("4L"), QStringLiteral("6901234567890")});
    const QDate day(2026, 3, 5);
    // The repair order and its settlement share the plate and date, and their numbers share the
    // first eleven digits, so a full number must pick out its own note and not the other.
    db.execWrite(QStringLiteral("INSERT INTO 托修单主表 (托修单编号, 车牌号码, 接车时间) VALUES (?, ?, ?)"),
                 {QStringLiteral("000100000001"), QStringLiteral("京A12345"), day});
    db.execWrite(QStringLiteral("INSERT INTO 结算单主表 (结算单编号, 托修单编号, 车牌号码, 完工时间) VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("000100000002"), QStringLiteral("000100000001"), QStringLiteral("京A12345"), day});
    db.execWrite(QStringLiteral("INSERT INTO 美容单主表 (美容单编号, 车牌号码, 服务时间) VALUES (?, ?, ?)"),
                 {QStringLiteral("000200000001"), QStringLiteral("沪B99999"), day});
    // A card renewed: its number twice, found once.
    for (int i = 0; i < 2; ++i)
        db.execWrite(QStringLiteral("INSERT INTO 洗车卡信息表 (洗车卡号, 车牌号码, 开卡日期) VALUES (?, ?, ?)"),
                     {QStringLiteral("WC0001"), QStringLiteral("沪B99999"), day});
    store::syncAllSearchKeys(db);
}

// "group:key" of every row found, commands left out unless asked for.
QStringList found(store::Db &db, const QString &text, bool withCommands = false)
{
    QStringList rows;
    // Rows keep findEverywhere's order, group by group; the "功能" group is skipped unless
    // withCommands is set, and each item becomes its group title, a colon and its key, as
    // "客户:京A12345".
    for (const FoundGroup &g : findEverywhere(db, text))
        if (withCommands || g.title != QStringLiteral("功能"))
            for (const FoundItem &f : g.items)
                rows << g.title + QLatin1Char(':') + f.key;
    return rows;
}

// A note display, the customer query and the settlement query as stand-ins: their title
// says what they were opened on.
class StandIn : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // The title each call sets is what the launcher records, so the tests match "note " or "plate
    // " followed by the number or plate the form was opened on.
    Q_INVOKABLE bool showNote(const QString &number) { setWindowTitle(QStringLiteral("note ") + number); return true; }
    Q_INVOKABLE void queryPlate(const QString &plate) { setWindowTitle(QStringLiteral("plate ") + plate); }
};

// A main window over a seeded test database, logged in as the given operator code, with opened
// forms and message texts recorded instead of shown.
struct Window {
    testsupport::TestDatabase t;
    std::unique_ptr<TMainForm> main;
    QStringList opened;
    QStringList messages;

    explicit Window(const QString &code)
    {
        // The same StandIn factory is registered under all five names, so whichever of these forms
        // the search opens, a StandIn is made.
        for (const char *name : {"TShowPayNoteForm", "TFindPayNoteForm", "TFindMemberForm", "TShowProduNoteForm",
                                 "TFindProduNoteForm"})
            registerForm(QString::fromUtf8(name), [](QWidget *p) -> QDialog * { return new StandIn(p); });
        setDatabase(&t.db());
        seed(t.db());
        WorkstationSettings s;
        s.connection = t.settings();
        main = std::make_unique<TMainForm>(s);
        // The launcher records the dialog's title and deletes it at once, so no dialog stays open
        // and opened lists the forms in the order they were launched.
        main->setFormLauncher([this](QDialog *d) { opened << d->windowTitle(); delete d; });
        // Every message box is recorded and answered Ok without being shown.
        Messages::setTestHook([this](const MessageBoxText &box) { messages << box.text; return QMessageBox::Ok; });
        OperatorContext op;
        op.code = code;
        op.name = QStringLiteral("测试员");
        setCurrentOperator(op);
        main->showOperator();
        main->show();
    }
    // Undone in reverse of the constructor: the hook is cleared, the main window destroyed, and
    // only then the database unset.
    ~Window()
    {
        Messages::setTestHook({});
        main.reset();
        setDatabase(nullptr);
    }
    void grant(const QString &function)
    {
        // The operator code is read from the main window's status panel 1, as showOperator()
        // filled it, so a grant follows the code the window shows.
        t.db().execWrite(QStringLiteral("INSERT INTO 权限信息表 (操作员代号, 功能名称) VALUES (?, ?)"),
                         {main->statusPanelText(1), function});
    }
    // Types into the box as a clerk does and waits for the pause to end.
    QListWidget *typeAndWait(const QString &text)
    {
        ui::type(main->findBox(), text);
        // Waits up to 2000 ms for the pause to end; the wait's outcome is not checked, so on
        // timeout the list is returned as it stands.
        QTest::qWaitFor([this] { return !main->findBox()->isWaiting(); }, 2000);
        return main->findBox()->results();
    }
};

} // namespace

class FindEverywhereTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a typed text with the exact "group:key" rows expected, in order; an empty
    // list means nothing at all is found.
    void eachKindIsFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QString c = QStringLiteral("客户:"), g = QStringLiteral("物品:");
        QTest::newRow("plate") << QStringLiteral("a123") << QStringList{c + QStringLiteral("京A12345")};
        QTest::newRow("phone's last four") << QStringLiteral("4321") << QStringList{c + QStringLiteral("京A12345")};
        QTest::newRow("name") << QStringLiteral("张三") << QStringList{c + QStringLiteral("京A12345")};
        QTest::newRow("name's initials") << QStringLiteral("zs") << QStringList{c + QStringLiteral("京A12345")};
        QTest::newRow("a quote in a name") << QStringLiteral("o'b") << QStringList{c + QStringLiteral("沪B99999")};
        QTest::newRow("settlement number, not the repair order's")
            << QStringLiteral("000100000002") << QStringList{QStringLiteral("结算单:000100000002")};
        QTest::newRow("repair order number, not the settlement's")
            << QStringLiteral("000100000001") << QStringList{QStringLiteral("托修单:000100000001")};
        // "00010000" is the beginning both notes share; the order row comes before the settlement
        // row because the 托修单 group precedes the 结算单 group.
        QTest::newRow("a number's beginning, each note under its kind")
            << QStringLiteral("00010000") << QStringList{QStringLiteral("托修单:000100000001"), QStringLiteral("结算单:000100000002")};
        QTest::newRow("service note") << QStringLiteral("000200000001") << QStringList{QStringLiteral("美容单:000200000001")};
        QTest::newRow("card, renewed, once") << QStringLiteral("WC0001") << QStringList{QStringLiteral("会员卡:WC0001")};
        QTest::newRow("goods initials") << QStringLiteral("jy") << QStringList{g + QStringLiteral("0010001")};
        QTest::newRow("goods code") << QStringLiteral("0010001") << QStringList{g + QStringLiteral("0010001")};
        QTest::newRow("bar code") << QStringLiteral("6901234567890") << QStringList{g + QStringLiteral("0010001")};
        // Six leading digits are enough to look for a note number, but four are not: "0002" begins
        // 000200000001 and still finds nothing.
        QTest::newRow("six digits begin a number") << QStringLiteral("000200") << QStringList{QStringLiteral("美容单:000200000001")};
        QTest::newRow("shorter digits are no note number") << QStringLiteral("0002") << QStringList{};
        QTest::newRow("nothing") << QStringLiteral("zqxj") << QStringList{};
        QTest::newRow("blank") << QStringLiteral("   ") << QStringList{};
        QTest::newRow("an injected quote") << QStringLiteral("x' OR '1'='1") << QStringList{};
    }

    void eachKindIsFound()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // A fresh database per row, searched directly through findEverywhere without a main
        // window.
        testsupport::TestDatabase t;
        seed(t.db());
        QCOMPARE(found(t.db(), text), expected);
        // A search must leave the data as it was: after every row, the quote rows included, the
        // two seeded customers are still there.
        QCOMPARE(t.db().one(QStringLiteral("SELECT COUNT(*) FROM 客户信息表"))->value(0).toInt(), 2);
    }

    void commandsByNameAndInitials()
    {
        // No seed here: commands are found from the command table, not from data rows.
        testsupport::TestDatabase t;
        QVERIFY(found(t.db(), QStringLiteral("结算单录"), true).contains(QStringLiteral("功能:结算单录入")));
        QVERIFY(found(t.db(), QStringLiteral("jsdlr"), true).contains(QStringLiteral("功能:结算单录入")));
        // A command this build does not have is not offered.
        const auto groups = findEverywhere(t.db(), QStringLiteral("结算单录"),
                                           [](const Command &c) { return c.caption != QStringLiteral("结算单录入"); });
        QVERIFY(groups.isEmpty());
        // A few per kind.
        const auto many = findEverywhere(t.db(), QStringLiteral("查询"));
        QCOMPARE(many.size(), 1);
        QCOMPARE(many.first().items.size(), kFoundPerKind);
    }

    void keyboardOpensTheNoteThroughTheGate()
    {
        // Operator 000101 starts with no rights.
        Window w(QStringLiteral("000101"));
        QListWidget *list = w.typeAndWait(QStringLiteral("00010000"));
        QVERIFY(list->isVisible());
        // Headings first: 托修单, its order, 结算单, its settlement.
        QCOMPARE(w.main->findBox()->currentFound().key, QStringLiteral("000100000001"));
        QTest::keyClick(w.main->findBox(), Qt::Key_Down);
        QCOMPARE(w.main->findBox()->currentFound().key, QStringLiteral("000100000002"));
        QTest::keyClick(w.main->findBox(), Qt::Key_Down);   // the last row holds
        QCOMPARE(w.main->findBox()->currentFound().key, QStringLiteral("000100000002"));

        // Without the right: the menu's denial, nothing opened.
        ui::pressEnter(w.main->findBox());
        QCOMPARE(w.messages, QStringList{kDefaultDenial});
        QVERIFY(w.opened.isEmpty());

        // Granting adds the right directly in the table; the number is then typed again before
        // Enter.
        w.grant(QStringLiteral("结算单查询"));
        w.typeAndWait(QStringLiteral("000100000002"));
        ui::pressEnter(w.main->findBox());
        QCOMPARE(w.opened, QStringList{QStringLiteral("note 000100000002")});
        // Opening a form hides the list and empties the box.
        QVERIFY(!list->isVisible());
        QVERIFY(w.main->findBox()->text().isEmpty());
    }

    void enterBeforeThePauseEndsAndEsc()
    {
        Window w(QStringLiteral("000101"));
        w.grant(QStringLiteral("客户信息查询"));
        // A fast typist's Enter: the waiting search runs first.
        ui::type(w.main->findBox(), QStringLiteral("4321"));
        QVERIFY(w.main->findBox()->isWaiting());
        ui::pressEnter(w.main->findBox());
        QCOMPARE(w.opened, QStringList{QStringLiteral("plate 京A12345")});

        QListWidget *list = w.typeAndWait(QStringLiteral("zqxj"));
        QVERIFY(list->isVisible());
        // The single row is the not-found notice; Enter on it opens nothing, so opened stays at
        // one, and Esc hides the list and empties the box.
        QCOMPARE(list->count(), 1);   // "没有找到“zqxj”"
        ui::pressEnter(w.main->findBox());
        QCOMPARE(w.opened.size(), 1);
        QTest::keyClick(w.main->findBox(), Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        QVERIFY(w.main->findBox()->text().isEmpty());
    }

    void ctrlKFindsACommand()
    {
        Window w(QStringLiteral("000101"));
        ui::activate(w.main.get());
        // Ctrl+K moves the focus into the search box.
        QTest::keyClick(w.main.get(), Qt::Key_K, Qt::ControlModifier);
        QVERIFY(w.main->findBox()->hasFocus());
        w.typeAndWait(QStringLiteral("托修单查询"));
        ui::pressEnter(w.main->findBox());
        // Before the grant, Enter on the found command shows the denial and opens nothing; after
        // it, the same search and Enter open exactly one form.
        QCOMPARE(w.messages, QStringList{kDefaultDenial});   // the command's own gate
        w.grant(QStringLiteral("托修单查询"));
        w.typeAndWait(QStringLiteral("托修单查询"));
        ui::pressEnter(w.main->findBox());
        QCOMPARE(w.opened.size(), 1);
    }
};

JC_TEST_MAIN(FindEverywhereTest)
#include "tst_findeverywhere.moc"
