/*
 * Each behaviour is an event filter object made a child of its box, so it lives and dies with the
 * box and the form keeps no pointer to it. The leave and enter watchers act on focus events only
 * when the reason shows a move inside the form. The choose watcher turns a double-click or the
 * chosen key into the open call and swallows that event. withChooserButton and checksVin are built
 * from these watchers, with no event handling of their own.
 */
#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"
#include "shell/common/messages.h"
#include "shell/core/vincheck.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

namespace shell {

namespace {

// The focus moved inside the form: not a window or a pop-up taking it or giving it back.
bool movedInsideForm(const QEvent *event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    // ActiveWindowFocusReason comes with another window being activated or this one coming back;
    // PopupFocusReason comes with a pop-up opening or closing.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

class LeaveWatcher : public QObject {
public:
    LeaveWatcher(QWidget *box, std::function<void()> action, const QList<QWidget *> &except)
        : QObject(box), m_box(box), m_action(std::move(action))
    {
        // Held as QPointer so that an excepted widget deleted meanwhile turns null and is skipped,
        // not compared by a stale address.
        for (QWidget *w : except) m_except << QPointer<QWidget>(w);
        box->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // m_running keeps a focus change caused by the action itself (a message box, a look-up
        // moving the focus) from running the action again; a hidden window means the form is
        // closing or not shown yet.
        if (event->type() != QEvent::FocusOut || !movedInsideForm(event) || m_running
            || !m_box->window()->isVisible())
            return false;
        // QApplication already holds the widget that takes the focus.
        QWidget *next = QApplication::focusWidget();
        for (const QPointer<QWidget> &w : m_except)
            if (w && next == w)
                return false;
        m_running = true;
        // When the action closes and deletes the form, this watcher goes with the box, and writing
        // m_running afterwards would touch freed memory.
        const QPointer<QObject> alive(this);   // the action may close the form
        m_action();
        if (alive)
            m_running = false;
        // Returns false in every case, so the box still handles its own focus-out.
        return false;
    }

private:
    QWidget *m_box;
    std::function<void()> m_action;
    QList<QPointer<QWidget>> m_except;
    bool m_running = false;
};

class EnterWatcher : public QObject {
public:
    EnterWatcher(QWidget *box, std::function<void()> action) : QObject(box), m_action(std::move(action))
    {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && movedInsideForm(event))
            m_action();
        return false;
    }

private:
    std::function<void()> m_action;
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
        // Key is 0 for any event that is not a key press, so it matches neither Delete, Backspace
        // nor the chooser key.
        const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event)->key() : 0;
        if (!box->isEnabled())
            return false;
        // The clear keys are consumed before the box sees them; without clearable they pass on,
        // and only the chooser key or a double-click goes further.
        if (m_options.clearable && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
            setBoxText(box, QString());
            return true;
        }
        // Any other event reaches the box unchanged.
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

void onEnter(QWidget *box, std::function<void()> action)
{
    new EnterWatcher(box, std::move(action));
}

void onChoose(QWidget *box, std::function<void()> open, const ChooseOptions &options)
{
    new ChooseWatcher(box, std::move(open), options);
}

QWidget *withChooserButton(QWidget *box, const QString &buttonName, std::function<void()> open)
{
    // The holder takes the box's place under the box's parent; addWidget below moves the box into
    // the holder.
    auto *holder = new QWidget(box->parentWidget());
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto *button = new QToolButton(holder);
    button->setText(QStringLiteral("…"));
    button->setAccessibleName(buttonName);
    // NoFocus keeps the button out of the Tab chain, and a click on it leaves the focus in the
    // box, so the box's onLeave action does not run.
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(box, 1);
    row->addWidget(button);
    // The box is the context, so the connection ends when the box is deleted.
    QObject::connect(button, &QToolButton::clicked, box, open);
    // Default options: F1 or a double-click opens, Delete and Backspace are not taken.
    onChoose(box, std::move(open));
    return holder;
}

void checksVin(QLineEdit *box)
{
    onLeave(box, [box] {
        // Trimmed and uppercased, so "abc " and "ABC" count as the same text for the check and for
        // the warned-once test.
        const QString text = box->text().trimmed().toUpper();
        const char *const warned = "vinWarnedFor";
        const QString problem = vinProblem(text);
        // The box's dynamic property remembers the last text warned about: leaving again with that
        // text stays silent, while any other faulty text warns again.
        if (problem.isEmpty() || box->property(warned).toString() == text)
            return;
        box->setProperty(warned, text);
        Messages::warning(box, problem + QStringLiteral("\n请核对车辆上的VIN码；如确认无误，可以保留。"));
    });
}

} // namespace shell
