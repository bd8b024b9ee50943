/*
 * Exercises the operator service directly against a test database, without any form: code
 * reservation from the department counter, the order of the save checks, the stored rights,
 * rollback on a failing write, password hashing and login, deletion and password changes. Each
 * test builds its own TestDatabase, whose blank data hold one operator, the super-user, and the
 * head office with counter 0000, and it acts as kAdmin. The helpers build a NewOperator from a
 * fresh proposal, add a branch, read a department's counter, and write operator rows straight into
 * the table, bypassing the service's checks. Refusals come back as store::RuleError, and
 * testsupport::refusal turns them into a message that is empty when nothing was refused.
 */
#include "admin/dept/deptservice.h"
#include "admin/operators/operatorservice.h"
#include "shell/core/loginservice.h"
#include "store/blankdb.h"
#include "store/password.h"
#include "store/ruleerror.h"
#include "tests/support/failingtable.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QTest>

using namespace admin;

using testsupport::count;
using testsupport::journalText;
using testsupport::refusal;

namespace {

// The super-user acting at the head office; it is passed as the acting operator to every service
// call, and its name is passed to addDepartment.
const store::OperatorContext kAdmin{store::kSuperUserCode, store::kSuperUserName, QStringLiteral("管理员"),
                                    store::kHeadOfficeName, {}};

QString addBranch(store::Db &db, const QString &name)
{
    // Only the name is set; addDepartment hands out the code, which the tests expect to be 0001
    // for the first branch.
    Department d;
    d.name = name;
    return addDepartment(db, d, kAdmin.name);
}

QString counterOf(store::Db &db, const QString &departmentCode)
{
    // The counter is text, so 0000, 00 and 01 compare as different strings.
    return db.scalar(QStringLiteral("SELECT 最后操作员号 FROM 部门信息 WHERE 部门编号 = ?"), {departmentCode}).toString();
}

NewOperator newOperator(store::Db &db, const QString &department, const QString &name,
                        const QStringList &rights = {QStringLiteral("修改密码")})
{
    // The proposal only reads the counter, so two builds made before a save both propose the same
    // code.
    const OperatorCodeProposal p = proposeOperatorCode(db, department);
    NewOperator op;
    op.proposedCode = p.code;
    op.departmentCode = p.departmentCode;
    op.department = department;
    op.name = name;
    // Password and check are equal so the save's match check passes.
    op.password = op.check = QStringLiteral("Abc123");
    op.category = QStringLiteral("操作员");
    op.rights = rights;
    return op;
}

// An operator written directly, as another program or an older database left it.
void insertOperator(store::Db &db, const QString &code, const QString &name, const QString &departmentCode,
                    const QString &password = QStringLiteral("x"))
{
    // The department name is left empty and the password is written exactly as given; no rights
    // rows, journal entry or counter change are made.
    db.execWrite(QStringLiteral("INSERT INTO 操作员信息表 (操作员代号, 操作员姓名, 操作员类别, 操作员密码, 所属部门, 部门编号) "
                                "VALUES (?, ?, '操作员', ?, '', ?)"),
                 {code, name, password, departmentCode});
}

QStringList rightsRows(store::Db &db, const QString &code)
{
    // Rights rows come back in stored order, with duplicates kept.
    return rightsOf(db, code);
}

} // namespace

class OperatorsTest : public QObject {
    Q_OBJECT
private slots:
    // The code is reserved at the save from the kept department code: the proposal writes
    // nothing, codes operators hold are passed over, a used-up counter refuses the save.
    void codesComeFromTheCounterAtTheSave_data()
    {
        QTest::addColumn<QString>("counter");       // 最后操作员号 before; "-" as created
        QTest::addColumn<QStringList>("held");      // codes operators already hold
        QTest::addColumn<bool>("branch");           // a new branch '0001', else the head office
        QTest::addColumn<QString>("code");          // saved code, empty when refused
        QTest::addColumn<QString>("counterAfter");
        QTest::addColumn<QString>("refusal");
        // A fresh branch: 0001 + 01 gives 000101, and the counter becomes 01.
        QTest::newRow("first operator of a branch") << "-" << QStringList{} << true << "000101" << "01" << "";
        // With the counter set back to 00 and 000001 already held, the save skips to 000002 and
        // leaves the counter at 02.
        QTest::newRow("counter set back, 000001 held") << "00" << QStringList{"000001"} << false << "000002" << "02" << "";
        QTest::newRow("empty counter counts as 00") << "" << QStringList{} << true << "000101" << "01" << "";
        // At 99 there is no two-digit number left, so the save is refused and the counter stays at
        // 99.
        QTest::newRow("counter at 99") << "99" << QStringList{} << true << "" << "99"
                                       << "部门0001的最后操作员号: 编号已用完(最多99个),不能再生成新的编号!";
    }
    void codesComeFromTheCounterAtTheSave()
    {
        QFETCH(QString, counter);
        QFETCH(QStringList, held);
        QFETCH(bool, branch);
        QFETCH(QString, code);
        QFETCH(QString, counterAfter);
        QFETCH(QString, refusal);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString department = branch ? QStringLiteral("一分店") : store::kHeadOfficeName;
        const QString deptCode = branch ? addBranch(db, department) : store::kHeadOfficeCode;
        // "-" leaves the counter as addBranch or the blank database set it.
        if (counter != QLatin1String("-"))
            db.execWrite(QStringLiteral("UPDATE 部门信息 SET 最后操作员号 = ? WHERE 部门编号 = ?"), {counter, deptCode});
        for (const QString &h : held)
            insertOperator(db, h, QStringLiteral("老员工") + h.right(2), deptCode);
        const QString before = counterOf(db, deptCode);
        // The journal size is taken first, so the test can show that a refused save adds no entry.
        const int journal = count(db, QStringLiteral("操作流水表"));

        NewOperator op;
        // deptCode + 01 is used as is in the refused case, where no proposal is made; the other
        // case replaces it with the proposal.
        op.proposedCode = deptCode + QStringLiteral("01");
        op.departmentCode = deptCode;
        op.department = department;
        op.name = QStringLiteral("新员工");
        op.password = op.check = QStringLiteral("secret");
        op.category = QStringLiteral("操作员");
        op.rights = {QStringLiteral("修改密码")};
        if (refusal.isEmpty()) {
            // Proposing (the chooser, a form left unsaved) leaves the counter alone.
            QCOMPARE(proposeOperatorCode(db, department).code, code);
            QCOMPARE(counterOf(db, deptCode), before);
            op.proposedCode = code;
            // A save from a fresh proposal keeps the proposed code and reports it as not moved.
            const SavedOperator saved = addOperator(db, op, kAdmin);
            QCOMPARE(saved.code, code);
            QVERIFY(!saved.codeMoved);
            QCOMPARE(operatorByCode(db, code)->name, QStringLiteral("新员工"));
            QCOMPARE(operatorByCode(db, code)->departmentCode, deptCode);
            QCOMPARE(journalText(db), QStringLiteral("新增操作员资料:新员工"));
        } else {
            // The refusal names the department code and its counter; no operator row, journal
            // entry or counter change follows it.
            QCOMPARE(testsupport::refusal([&] { addOperator(db, op, kAdmin); }), refusal);
            QCOMPARE(count(db, QStringLiteral("操作员信息表"), QStringLiteral("操作员姓名 = '新员工'")), 0);
            QCOMPARE(count(db, QStringLiteral("操作流水表")), journal);
        }
        // In every row the counter ends at the number last handed out, or stays unchanged when the
        // save was refused.
        QCOMPARE(counterOf(db, deptCode), counterAfter);
    }

    // Two workstations both shown 000101: the second save gets the next code and says so.
    void twoWorkstationsCreatingInOneBranch()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addBranch(db, QStringLiteral("一分店"));
        // A second connection to the same database plays the other workstation.
        auto other = t.connect();
        NewOperator first = newOperator(db, QStringLiteral("一分店"), QStringLiteral("张三"));
        NewOperator second = newOperator(*other, QStringLiteral("一分店"), QStringLiteral("李四"));
        QCOMPARE(first.proposedCode, QStringLiteral("000101"));
        QCOMPARE(second.proposedCode, QStringLiteral("000101"));
        // The first save takes 000101; the second, still proposing 000101, gets 000102 with
        // codeMoved set, and the counter ends at 02.
        QCOMPARE(addOperator(db, first, kAdmin).code, QStringLiteral("000101"));
        const SavedOperator s = addOperator(*other, second, kAdmin);
        QCOMPARE(s.code, QStringLiteral("000102"));
        QVERIFY(s.codeMoved);
        QCOMPARE(operatorByCode(db, QStringLiteral("000102"))->name, QStringLiteral("李四"));
        QCOMPARE(counterOf(db, QStringLiteral("0001")), QStringLiteral("02"));
    }

    // The checks of "保存" in their order, each naming its box; nothing is written.
    void savingIsRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        // The rows follow the check order: each row passes every earlier check and fails only its
        // own; a code or name of one blank counts as none.
        QTest::newRow("no code") << " " << "" << "" << "" << "请输入用户编号，与相关的用户信息再进行保存！" << "用户编号";
        QTest::newRow("no name") << "000001" << " " << "" << "" << "请输入用户姓名与相关的用户信息再进行保存！" << "用户姓名";
        // A blank password is refused before the match check, even though password and check
        // agree.
        QTest::newRow("blank password") << "000001" << "张三" << "  " << "  "
                                        << "不允许使用空密码，请输入6位以上的密码以保证安全。" << "初始密码";
        // The trailing blank in the check makes it differ, so blanks are not trimmed at this
        // check.
        QTest::newRow("check differs") << "000001" << "张三" << "abc" << "abc " << "初始密码与校验密码不一致，请重新输入！"
                                       << "初始密码";
        // Seven characters at two bytes each make 14 bytes, past the 12-byte limit the message
        // names.
        QTest::newRow("name too wide") << "000001" << "欧阳司马诸葛亮" << "abc" << "abc"
                                       << "用户姓名最长12个字节(6个汉字),请重新输入!" << "用户姓名";
        // The super-user's name is already in use, which is the last check.
        QTest::newRow("name used") << "000001" << store::kSuperUserName << "abc" << "abc"
                                   << "该用户姓名已经存在，本系统不推荐使用同一用户多个帐号！" << "用户姓名";
    }
    void savingIsRefused()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, check);
        QFETCH(QString, message);
        QFETCH(QString, field);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        NewOperator op{code, store::kHeadOfficeCode, store::kHeadOfficeName, name, password, check,
                       QStringLiteral("操作员"), {QStringLiteral("修改密码")}};
        // addOperator must throw RuleError, which carries the message and the name of the box it
        // concerns.
        try {
            addOperator(db, op, kAdmin);
            QFAIL("not refused");
        } catch (const store::RuleError &e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.field(), field);
        }
        // Only the super-user row remains and the head office counter is still 0000, so a refused
        // check writes nothing and reserves no code.
        QCOMPARE(count(db, QStringLiteral("操作员信息表")), 1);
        QCOMPARE(counterOf(db, store::kHeadOfficeCode), QStringLiteral("0000"));
    }

    // Each ticked box is one row in panel order; a name ticked on two tabs is stored twice.
    void rightsAreStoredAsTicked_data()
    {
        QTest::addColumn<QStringList>("rights");
        QTest::newRow("only the default box") << QStringList{"修改密码"};
        QTest::newRow("托修单查询 on both tabs") << QStringList{"托修单查询", "托修单查询", "修改密码"};
        // No ticks store no rows, and isGranted is then false.
        QTest::newRow("none") << QStringList{};
    }
    void rightsAreStoredAsTicked()
    {
        QFETCH(QStringList, rights);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const SavedOperator s = addOperator(db, newOperator(db, store::kHeadOfficeName, QStringLiteral("张三"), rights), kAdmin);
        // Rows come back exactly as passed, order and duplicates included.
        QCOMPARE(rightsRows(db, s.code), rights);
        // isGranted is true exactly when the name appears in at least one row.
        QCOMPARE(shell::isGranted(db, s.code, QStringLiteral("托修单查询")), rights.contains(QStringLiteral("托修单查询")));
    }

    // "修改" replaces the operator's category and whole set of rights, and no one else's.
    void modifyingReplacesTheRights()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // a gets 000001 and b gets 000002.
        const QString a = addOperator(db, newOperator(db, store::kHeadOfficeName, QStringLiteral("张三"),
                                                      {QStringLiteral("托修单录入"), QStringLiteral("修改密码")}), kAdmin).code;
        const QString b = addOperator(db, newOperator(db, store::kHeadOfficeName, QStringLiteral("李四"),
                                                      {QStringLiteral("物品查询")}), kAdmin).code;
        // Category and rights are replaced together; a's rows stay as they were.
        modifyOperator(db, b, QStringLiteral("经理"), {QStringLiteral("收费查询"), QStringLiteral("修改密码")}, kAdmin);
        QCOMPARE(rightsRows(db, b), (QStringList{"收费查询", "修改密码"}));
        QCOMPARE(rightsRows(db, a), (QStringList{"托修单录入", "修改密码"}));
        QCOMPARE(operatorByCode(db, b)->category, QStringLiteral("经理"));
        QCOMPARE(journalText(db), QStringLiteral("修改操作员资料:李四"));
        // Once b is deleted, modifying it is refused and writes no rights rows for its code.
        deleteOperator(db, b, kAdmin);
        QCOMPARE(refusal([&] { modifyOperator(db, b, QStringLiteral("经理"), {}, kAdmin); }),
                 QStringLiteral("没有找到编号为\"000002\"的用户,他可能已被删除!"));
        QCOMPARE(count(db, QStringLiteral("权限信息表"), QStringLiteral("操作员代号 = '000002'")), 0);
    }

    // A failure at the rights rows takes the operator, its journal entry and the counter's
    // advance back with it.
    void aFailureAtTheRightsLeavesNothing()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const NewOperator op = newOperator(db, store::kHeadOfficeName, QStringLiteral("张三"));
        const int journal = count(db, QStringLiteral("操作流水表"));
        {
            // FailingTable makes inserts into the rights table throw DbError for as long as it
            // lives, which is only this block.
            testsupport::FailingTable broken(db, QStringLiteral("权限信息表"), testsupport::FailingTable::Insert);
            // The save throws partway through, and the checks below show that the operator row,
            // its journal entry and the counter advance are all undone with it.
            QVERIFY_THROWS_EXCEPTION(store::DbError, addOperator(db, op, kAdmin));
        }
        QVERIFY(!operatorByCode(db, op.proposedCode));
        QCOMPARE(counterOf(db, store::kHeadOfficeCode), QStringLiteral("0000"));
        QCOMPARE(count(db, QStringLiteral("操作流水表")), journal);
        // With the table working again, the same NewOperator saves under 000001, the code the
        // rollback left free.
        QCOMPARE(addOperator(db, op, kAdmin).code, QStringLiteral("000001"));
    }

    // The password is stored as its hash, exactly as typed: letter case counts, and any
    // non-blank length is taken.
    void theNewOperatorLogsInWithThePasswordAsTyped_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("as typed") << "Abc123" << "Abc123" << true;
        QTest::newRow("other letter case") << "Abc123" << "abc123" << false;
        // A single character is accepted at the save: only a blank password is refused.
        QTest::newRow("one character") << "x" << "x" << true;
        // The stored password keeps its trailing blank, so typing it without the blank fails.
        QTest::newRow("trailing blank counts") << "abc " << "abc" << false;
    }
    void theNewOperatorLogsInWithThePasswordAsTyped()
    {
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(bool, admitted);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        NewOperator op = newOperator(db, store::kHeadOfficeName, QStringLiteral("张三"));
        op.password = op.check = password;
        const QString code = addOperator(db, op, kAdmin).code;
        // The stored value is a hash, not the typed text.
        const QString stored = db.scalar(QStringLiteral("SELECT 操作员密码 FROM 操作员信息表 WHERE 操作员代号 = ?"), {code}).toString();
        QVERIFY(store::isPasswordHash(stored));
        shell::OperatorRecord who;
        // Login at the head office succeeds only with the exact typed password.
        QCOMPARE(shell::logIn(db, code, typed, store::kHeadOfficeName, &who) == shell::LoginResult::Ok, admitted);
    }

    void deletingAnOperator_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("refusal");
        // 000001 is the clerk added below, 000009 was never used, and 000000 is the super-user,
        // refused even though it exists.
        QTest::newRow("an operator") << "000001" << "";
        QTest::newRow("no such code") << "000009" << "没有找到编号为\"000009\"的用户,请重新输入!";
        QTest::newRow("the super-user") << "000000" << "000000是系统管理员的编号,只有他能进行系统初始化,不能删除!";
    }
    void deletingAnOperator()
    {
        QFETCH(QString, code);
        QFETCH(QString, refusal);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addOperator(db, newOperator(db, store::kHeadOfficeName, QStringLiteral("张三"),
                                    {QStringLiteral("托修单录入"), QStringLiteral("修改密码")}), kAdmin);
        // The counts are taken after the add, so a refusal can be shown to change none of them.
        const int operators = count(db, QStringLiteral("操作员信息表"));
        const int rights = count(db, QStringLiteral("权限信息表"));
        const int journal = count(db, QStringLiteral("操作流水表"));
        if (refusal.isEmpty()) {
            // deleteOperator returns the deleted name, removes the operator's rights rows with it
            // and adds one journal entry.
            QCOMPARE(deleteOperator(db, code, kAdmin), QStringLiteral("张三"));
            QVERIFY(!operatorByCode(db, code));
            QCOMPARE(count(db, QStringLiteral("权限信息表"), QStringLiteral("操作员代号 = ?"), {code}), 0);
            QCOMPARE(count(db, QStringLiteral("操作流水表")), journal + 1);
            QCOMPARE(journalText(db), QStringLiteral("删除操作员资料:张三"));
        } else {
            QCOMPARE(testsupport::refusal([&] { deleteOperator(db, code, kAdmin); }), refusal);
            QCOMPARE(count(db, QStringLiteral("操作员信息表")), operators);
            QCOMPARE(count(db, QStringLiteral("权限信息表")), rights);
            QCOMPARE(count(db, QStringLiteral("操作流水表")), journal);
        }
    }

    // The old password is checked at the save whatever the box held; a plain password of
    // an older database counts too. The new one is stored as its hash.
    void changingThePassword_data()
    {
        QTest::addColumn<QString>("stored");    // as the database holds it: "hash:" + password, or plain
        QTest::addColumn<QString>("oldTyped");
        QTest::addColumn<QString>("newTyped");
        QTest::addColumn<QString>("checkTyped");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("hash") << "hash:old1" << "old1" << "new1" << "new1" << "";
        QTest::newRow("older plain text") << "old1" << "old1" << "new1" << "new1" << "";
        QTest::newRow("wrong old") << "hash:old1" << "Old1" << "new1" << "new1" << "旧密码不正确，请重新输入！";
        // An empty old password is refused like a wrong one.
        QTest::newRow("empty old") << "hash:old1" << "" << "new1" << "new1" << "旧密码不正确，请重新输入！";
        // A new password of one blank counts as empty.
        QTest::newRow("empty new") << "hash:old1" << "old1" << " " << " " << "密码不能为空,因为这是不安全的,请输入6位以上密码!";
        QTest::newRow("check differs") << "hash:old1" << "old1" << "new1" << "new2" << "您两次输入的密码不一致，请重新输入！";
    }
    void changingThePassword()
    {
        QFETCH(QString, stored);
        QFETCH(QString, oldTyped);
        QFETCH(QString, newTyped);
        QFETCH(QString, checkTyped);
        QFETCH(QString, refusal);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // A "hash:" row is hashed before insertion, as the service stores it; any other row is
        // inserted as plain text, as an older database may hold it.
        const QString password = stored.startsWith(QLatin1String("hash:")) ? store::hashPassword(stored.mid(5)) : stored;
        insertOperator(db, QStringLiteral("000001"), QStringLiteral("张三"), store::kHeadOfficeCode, password);
        const QString message = testsupport::refusal([&] {
            // changePassword is called directly, so the old password is checked only here at the
            // save.
            changePassword(db, QStringLiteral("000001"), oldTyped, newTyped, checkTyped);
        });
        QCOMPARE(message, refusal);
        const QString now = db.scalar(QStringLiteral("SELECT 操作员密码 FROM 操作员信息表 WHERE 操作员代号 = '000001'")).toString();
        if (refusal.isEmpty()) {
            // On success even a plain older value is replaced by a hash, and the old password no
            // longer matches.
            QVERIFY(store::isPasswordHash(now));
            QVERIFY(passwordMatches(db, QStringLiteral("000001"), newTyped));
            QVERIFY(!passwordMatches(db, QStringLiteral("000001"), oldTyped));
        } else {
            // A refusal leaves the stored value as it was, hash or plain.
            QCOMPARE(now, password);
        }
    }

    // An operator deleted while his password form was open gets an error, not a success.
    void aPasswordOfNoOperatorIsNotChanged()
    {
        testsupport::TestDatabase t;
        // The old password is left empty, yet the message is the not-found one, so a missing
        // operator is reported before any password check.
        QCOMPARE(refusal([&] { changePassword(t.db(), QStringLiteral("000007"), {}, QStringLiteral("a"), QStringLiteral("a")); }),
                 QStringLiteral("没有找到编号为\"000007\"的用户,密码没有修改!"));
    }
};

// The moc include supplies the meta-object for this Q_OBJECT class, which is declared inside the
// .cpp.
JC_TEST_MAIN(OperatorsTest)
#include "tst_operators.moc"
