// Message boxes: recorded and answered in tests, Chinese buttons on a real one.

#include "tests/shell_common/formframe/formframefixture.h"

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void messagesAreRecordedAndAnswered();
    void realMessageBoxesHaveChineseButtons();
};

// The recorder hands out queued answers one per box. The second question has no queued answer and
// comes back false, so an unanswered question counts as No.
void TestMessages::messagesAreRecordedAndAnswered()
{
    ui::MessageRecorder messages;
    messages.answerNext(QMessageBox::Yes);
    QVERIFY(shell::Messages::question(nullptr, QStringLiteral("若删除部门,可能会影响整个系统使用！小心删除！")));
    QVERIFY(!shell::Messages::question(nullptr, QStringLiteral("再问一次"), QStringLiteral("提示信息")));
    shell::Messages::info(nullptr, QStringLiteral("没有记录可以导出,谢谢合作!"));
    messages.answerNext(QMessageBox::Ok);
    QVERIFY(shell::Messages::confirm(nullptr, QStringLiteral("确认要系统初始化，清空所有数据吗？"), QStringLiteral("警告信息")));

    QCOMPARE(messages.count(), 4);
    // A question without its own caption gets 系统提示, while info gets the system's name; captions
    // that are passed in are kept as given.
    QCOMPARE(messages.captions(), (QStringList{QStringLiteral("系统提示"), QStringLiteral("提示信息"),
                                               QStringLiteral("骏程汽车美容信息管理系统"), QStringLiteral("警告信息")}));
    // A question offers Yes and No, and confirm offers Ok and Cancel; info shows the Information
    // icon.
    QCOMPARE(messages.shown()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(messages.shown()[2].icon, QMessageBox::Information);
    QCOMPARE(messages.shown()[3].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(messages.lastText(), QStringLiteral("确认要系统初始化，清空所有数据吗？"));
}

void TestMessages::realMessageBoxesHaveChineseButtons()
{
    // No recorder exists here, so a real QMessageBox opens. The timer fires inside its event loop,
    // reads the caption and button texts of the active modal box, and clicks No so that question
    // returns false.
    QVERIFY(!shell::Messages::hasTestHook());
    QStringList seen;
    QString caption;
    QTimer::singleShot(50, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        caption = box->windowTitle();
        for (QAbstractButton *b : box->buttons())
            seen.append(b->text());
        box->button(QMessageBox::No)->click();
    });
    const bool yes = shell::Messages::question(nullptr, QStringLiteral("按下“是” 将会退出系统,按“否”返回系统!"),
                                               QStringLiteral("系统提示"), QMessageBox::Warning);
    QVERIFY(!yes);
    QCOMPARE(caption, QStringLiteral("系统提示"));
    // The texts are sorted so that the check does not depend on the order in which the box lays
    // out its buttons.
    seen.sort();
    QCOMPARE(seen, (QStringList{QStringLiteral("否"), QStringLiteral("是")}));
}

JC_TEST_CLASS(TestMessages)
#include "messages.moc"
