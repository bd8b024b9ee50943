#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace shell {

namespace {

class LeaveWatcher : public QObject {
public:
    LeaveWatcher(QWidget *box, std::function<void()> action, const QList<QWidget *> &except)
        : QObject(box), m_box(box), m_action(std::move(action))
    {
        for (QWidget *w : except) m_except << QPointer<QWidget>(w);
        box->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_running
            || !m_box->window()->isVisible())
            return false;
        // QApplication already holds the widget that takes the focus.
        QWidget *next = QApplication::focusWidget();
        for (const QPointer<QWidget> &w : m_except)
            if (w && next == w)
                return false;
        m_running = true;
        m_action();
        m_running = false;
        return false;
    }

private:
    QWidget *m_box;
    std::function<void()> m_action;
    QList<QPointer<QWidget>> m_except;
    bool m_running = false;
};

class ChooseWatcher : public QObject {
public:
    ChooseWatcher(QWidget *box, std::function<void()> open, const ChooseOptions &options)
        : QObject(box), m_open(std::move(open)), m_options(options)
    {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = static_cast<QWidget *>(watched);
        const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event)->key() : 0;
        if (!box->isEnabled())
            return false;
        if (m_options.clearable && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
            setBoxText(box, QString());
            return true;
        }
        if (event->type() != QEvent::MouseButtonDblClick && key != m_options.key)
            return false;
        m_open();
        return true;
    }

private:
    std::function<void()> m_open;
    ChooseOptions m_options;
};

} // namespace

void onLeave(QWidget *box, std::function<void()> action, const QList<QWidget *> &except)
{
    new LeaveWatcher(box, std::move(action), except);
}

void onChoose(QWidget *box, std::function<void()> open, const ChooseOptions &options)
{
    new ChooseWatcher(box, std::move(open), options);
}

} // namespace shell
