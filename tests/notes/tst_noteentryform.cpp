// The note entry base on the paths the landed note forms do not take: a note kind without
// a line grid whose "退出" removes the reserved note without a question (the service-charge
// note leaves so), and a "新增" whose number the service refuses.

#include "notes/forms/noteentryform.h"
#include "store/ruleerror.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace ui = testsupport::ui;

namespace {

notes::NoteKind washKind()
{
    notes::NoteKind k;
    k.title = QStringLiteral("其它服务收费");
    k.buttons = {{notes::NoteAction::New, QStringLiteral("新增"), QStringLiteral("按下本按钮将新增洗车单!")},
                 {notes::NoteAction::Save, QStringLiteral("保存"), QStringLiteral("按下本按钮将保存洗车单!")}};
    // With askBeforeLeaving false, the test expects a click on "退出" alone to close the form, and
    // it expects no message besides those listed in its rows.
    k.savedWhenIdle = true;
    k.askBeforeLeaving = false;
    // The "begun twice" row expects this exact text as its only message, so the two strings must
    // stay identical.
    k.newWhileOpen = QStringLiteral("您已经创建了一张美容收费单,请先填写完毕并保存再新增!");
    return k;
}

// Records the service calls instead of making them.
class WashNoteForm : public notes::NoteEntryForm {
public:
    // m_calls binds to the caller's list rather than a copy, so that list must outlive the form;
    // the test reads it only after the dialog is gone.
    WashNoteForm(QWidget *parent, QStringList &calls, bool numbersUsedUp)
        : NoteEntryForm(parent, washKind()), m_calls(calls), m_numbersUsedUp(numbersUsedUp)
    {
        // Gives the form a single input row in the area above() returns, and no line grid.
        auto *fields = new QFormLayout(above());
        fields->addRow(QStringLiteral("车牌号码"), new QLineEdit(this));
        // Puts the form in its idle state before the test clicks anything.
        showIdle();
    }

protected:
    // When numbersUsedUp is set, this throws before "begin" is recorded, so the "number refused"
    // row expects an empty call list and the thrown text as its one message. Otherwise it returns
    // the fixed number "000000000007", which then appears in the "abandon" and "store" entries.
    QString beginNote() override
    {
        if (m_numbersUsedUp)
            throw store::RuleError(QStringLiteral("编号已用完(最多99999999个),不能再生成新的编号!"));
        m_calls << QStringLiteral("begin");
        return QStringLiteral("000000000007");
    }
    // The number comes from the base form. In the "begun" row, clicking "新增" and then "退出" records
    // "abandon 000000000007".
    void abandonNote(const QString &number) override { m_calls << QStringLiteral("abandon ") + number; }
    // Uses noteNumber(), which holds the number beginNote returned, so saving after "新增" records
    // "store 000000000007".
    void storeNote() override { m_calls << QStringLiteral("store ") + noteNumber(); }

private:
    QStringList &m_calls;
    bool m_numbersUsedUp;
};

} // namespace

class NoteEntryFormTest : public QObject {
    Q_OBJECT
private slots:
    // In "begun twice", the second "新增" makes no second begin call and shows the newWhileOpen
    // message. In "saved", the note is stored and exiting abandons nothing. In "idle", nothing was
    // begun, so nothing is recorded.
    void leavingWithoutTheQuestion_data()
    {
        QTest::addColumn<bool>("numbersUsedUp");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("messages");
        // This must match the text beginNote throws, word for word.
        const QString refused = QStringLiteral("编号已用完(最多99999999个),不能再生成新的编号!");
        QTest::newRow("idle") << false << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("begun") << false << QStringList{QStringLiteral("新增")}
                               << QStringList{QStringLiteral("begin"), QStringLiteral("abandon 000000000007")}
                               << QStringList{};
        QTest::newRow("begun twice") << false << QStringList{QStringLiteral("新增"), QStringLiteral("新增")}
                                     << QStringList{QStringLiteral("begin"), QStringLiteral("abandon 000000000007")}
                                     << QStringList{QStringLiteral("您已经创建了一张美容收费单,请先填写完毕并保存再新增!")};
        QTest::newRow("saved") << false << QStringList{QStringLiteral("新增"), QStringLiteral("保存")}
                               << QStringList{QStringLiteral("begin"), QStringLiteral("store 000000000007")}
                               << QStringList{};
        QTest::newRow("number refused") << true << QStringList{QStringLiteral("新增")} << QStringList{}
                                        << QStringList{refused};
    }

    void leavingWithoutTheQuestion()
    {
        QFETCH(bool, numbersUsedUp);
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, messages);
        ui::FormFixture f;
        QStringList made;
        auto *form = f.show(new WashNoteForm(f.owner(), made, numbersUsedUp));
        // The QPointer turns null once the dialog is destroyed, which is how the test sees that
        // the form left.
        QPointer<QDialog> alive(form);
        // The test fails at the first caption that ui::click reports as not clicked.
        for (const QString &caption : clicks)
            QVERIFY(ui::click(form, caption));
        // Only the refused row reaches this: the failed begin must leave the form idle, with no
        // number and with "保存" disabled.
        if (numbersUsedUp) {
            QCOMPARE(form->state(), notes::NoteEntryForm::State::Idle);
            QVERIFY(form->noteNumber().isEmpty());
            QVERIFY(!ui::button(form, QStringLiteral("保存"))->isEnabled());
        }
        QVERIFY(ui::click(form, QStringLiteral("退出")));
        // QTRY_VERIFY keeps processing events while it polls, so a deletion posted to the event
        // loop is also seen.
        QTRY_VERIFY(!alive);
        QCOMPARE(made, calls);
        QCOMPARE(f.messages().texts(), messages);
    }
};

JC_TEST_MAIN(NoteEntryFormTest)
#include "tst_noteentryform.moc"
