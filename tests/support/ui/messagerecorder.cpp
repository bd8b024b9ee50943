/*
 * On construction, installs a hook in shell::Messages that records each box and returns an answer
 * instead of showing it; destruction removes the hook. Queued answers are used first, one per box,
 * in the order they were given.
 */
#include "tests/support/ui/messagerecorder.h"

namespace testsupport::ui {

MessageRecorder::MessageRecorder()
{
    shell::Messages::setTestHook([this](const shell::MessageBoxText &box) {
        m_shown.append(box);
        // A queued answer is used whatever buttons the box actually has.
        if (!m_answers.isEmpty())
            return m_answers.dequeue();
        // No and then Cancel win over the default, so an unanswered Yes|No box whose default is
        // Yes still gets No.
        if (box.buttons & QMessageBox::No)
            return QMessageBox::No;
        if (box.buttons & QMessageBox::Cancel)
            return QMessageBox::Cancel;
        // Otherwise the box's default button is used, or Ok when it has none.
        return box.defaultButton != QMessageBox::NoButton ? box.defaultButton : QMessageBox::Ok;
    });
}

MessageRecorder::~MessageRecorder()
{
    // An empty hook stops the recording, so boxes shown after this point are not captured here.
    shell::Messages::setTestHook({});
}

void MessageRecorder::answerNext(QMessageBox::StandardButton button)
{
    m_answers.enqueue(button);
}

QStringList MessageRecorder::texts() const
{
    QStringList list;
    for (const auto &m : m_shown) list.append(m.text);
    return list;
}

QStringList MessageRecorder::captions() const
{
    QStringList list;
    for (const auto &m : m_shown) list.append(m.caption);
    return list;
}

QString MessageRecorder::lastText() const
{
    return m_shown.isEmpty() ? QString() : m_shown.last().text;
}

QString MessageRecorder::lastCaption() const
{
    return m_shown.isEmpty() ? QString() : m_shown.last().caption;
}

QMessageBox::StandardButton agreeingAnswer(const shell::MessageBoxText &box)
{
    // Yes is tried before Ok: a Yes|No box gets Yes, an Ok-only box gets Ok, and a No|Cancel box
    // gets its default.
    for (auto b : {QMessageBox::Yes, QMessageBox::Ok})
        if (box.buttons.testFlag(b))
            return b;
    return box.defaultButton;
}

} // namespace testsupport::ui
