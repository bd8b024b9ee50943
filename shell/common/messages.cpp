/*
 * Routes every message box through show(). show() fills in the default caption, logs plain
 * warnings and errors, and then either passes the message to a test hook or runs a QMessageBox
 * with Chinese button texts. It returns the standard button clicked. info, warning and error show
 * an Ok box, and question and confirm return whether the positive button was chosen.
 */
#include "shell/common/messages.h"
#include "shell/core/errorlog.h"

#include <QAbstractButton>
#include <QPushButton>

namespace shell {

namespace {
Messages::TestHook &testHook()
{
    static Messages::TestHook hook;
    return hook;
}
} // namespace

QString Messages::defaultCaption()
{
    // The caption used for any message given none.
    return QStringLiteral("骏程汽车美容信息管理系统");
}

QString Messages::buttonText(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return QStringLiteral("确定");
    case QMessageBox::Cancel: return QStringLiteral("取消");
    case QMessageBox::Yes: return QStringLiteral("是");
    case QMessageBox::No: return QStringLiteral("否");
    case QMessageBox::Retry: return QStringLiteral("重试");
    case QMessageBox::Ignore: return QStringLiteral("忽略");
    case QMessageBox::Abort: return QStringLiteral("中止");
    case QMessageBox::Close: return QStringLiteral("关闭");
    // Buttons not listed get an empty text, which leaves Qt's own wording in place.
    default: return {};
    }
}

QMessageBox::StandardButton Messages::show(QWidget *parent, const MessageBoxText &message)
{
    MessageBoxText s = message;
    if (s.caption.isEmpty())
        s.caption = defaultCaption();
    // Warnings and errors also go to the error log: what the user was warned of is what
    // support asks about first. A question ("是"/"否") is no warning, whatever its icon.
    if ((s.icon == QMessageBox::Warning || s.icon == QMessageBox::Critical) && s.buttons == QMessageBox::Ok)
        ErrorLog::write(s.icon == QMessageBox::Critical ? LogLevel::Error : LogLevel::Warning,
                        QStringLiteral("%1: %2").arg(s.caption, s.text));
    // The hook sees the message after the caption is filled and the log is written, and its answer
    // replaces the box.
    if (testHook())
        return testHook()(s);

    QMessageBox box(s.icon, s.caption, s.text, s.buttons, parent);
    for (QAbstractButton *b : box.buttons()) {
        const QString t = buttonText(box.standardButton(b));
        if (!t.isEmpty())
            b->setText(t);
    }
    // NoButton leaves the choice of default button to QMessageBox.
    if (s.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(s.defaultButton);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    // A box closed without a clicked button answers NoButton, which question and confirm both take
    // as a refusal.
    return clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
}

void Messages::info(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, {QMessageBox::Information, text, caption, QMessageBox::Ok, QMessageBox::Ok});
}

void Messages::warning(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, {QMessageBox::Warning, text, caption, QMessageBox::Ok, QMessageBox::Ok});
}

void Messages::error(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, {QMessageBox::Critical, text, caption, QMessageBox::Ok, QMessageBox::Ok});
}

bool Messages::question(QWidget *parent, const QString &text, const QString &caption, QMessageBox::Icon icon)
{
    // Yes is the default button. Only Yes returns true; No or closing the box returns false.
    return show(parent, {icon, text, caption, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes})
           == QMessageBox::Yes;
}

bool Messages::confirm(QWidget *parent, const QString &text, const QString &caption, QMessageBox::Icon icon)
{
    // Ok is the default button, and only Ok returns true.
    return show(parent, {icon, text, caption, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok})
           == QMessageBox::Ok;
}

void Messages::setTestHook(TestHook hook)
{
    testHook() = std::move(hook);
}

bool Messages::hasTestHook()
{
    return bool(testHook());
}

} // namespace shell
