/*
 * Holds one date as text in a line edit and turns loose typing into a settled yyyy-MM-dd value.
 * parse() accepts a separated or an eight-digit form, date() reads the current text through it,
 * and setDate() writes the canonical text and remembers each valid date in m_lastValid.
 * focusInEvent records the date held before editing, and a focus-out that is not caused by a popup
 * calls settle(), which replaces empty or unreadable text. The calendar popup, opened by the
 * trailing action or Alt+Down, writes the chosen date back through setDate().
 */
#include "shell/common/datebox.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyle>

namespace shell {

// fromDays only affects a From box, whose default is that many days before today.
DateBox::DateBox(Kind kind, int fromDays, QWidget *parent) : QLineEdit(parent), m_kind(kind), m_days(fromDays)
{
    setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    QAction *calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("选择日期"));
    connect(calendar, &QAction::triggered, this, &DateBox::openCalendar);
}

QDate DateBox::defaultDate() const
{
    const QDate today = QDate::currentDate();
    // With m_days 30, a From box defaults to 30 days before today; To, Single and Optional boxes
    // default to today.
    return m_kind == From ? today.addDays(-m_days) : today;
}

QDate DateBox::parse(const QString &text)
{
    const QString t = text.trimmed();
    // The separators may be mixed ("2024/3.5" matches), and month and day take one or two digits;
    // the compact form needs exactly eight digits. Both patterns are compiled once.
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QRegularExpressionMatch m = separated.match(t);
    if (!m.hasMatch())
        m = compact.match(t);
    if (!m.hasMatch())
        return {};
    // QDate yields an invalid date for impossible parts such as month 13 or day 30 of February, so
    // these read as no date.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QDate DateBox::date() const
{
    return parse(text());
}

void DateBox::setDate(const QDate &date)
{
    // An invalid date empties the text but leaves m_lastValid as it was.
    setText(date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    if (date.isValid())
        m_lastValid = date;
}

void DateBox::settle()
{
    if (text().trimmed().isEmpty()) {
        // An empty Optional box stays empty; every other kind takes its default date.
        if (m_kind == Optional) clear(); else setDate(defaultDate());
        return;
    }
    const QDate d = date();
    if (d.isValid())
        setDate(d);   // one spelling: "2024-3-5" becomes "2024-03-05"
    else
        setDate(m_lastValid.isValid() ? m_lastValid : m_kind == Optional ? QDate() : defaultDate());
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    // This remembers the starting date so that bad text typed during this edit can be reverted by
    // settle().
    if (date().isValid())
        m_lastValid = date();
    QLineEdit::focusInEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    // When the calendar popup takes the focus, the user has not left the box, so the text is not
    // rewritten while a date is being chosen.
    if (event->reason() != Qt::PopupFocusReason)
        settle();
    QLineEdit::focusOutEvent(event);
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        // Alt+Down is consumed here and never reaches QLineEdit.
        openCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateBox::openCalendar()
{
    // A new calendar is made on each opening and deleted when it closes; as a Qt::Popup it closes
    // when the user clicks elsewhere.
    auto *calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setSelectedDate(date().isValid() ? date() : defaultDate());
    connect(calendar, &QCalendarWidget::activated, this, [this, calendar](const QDate &d) {
        setDate(d);
        calendar->close();
        // Giving the box the focus back runs focusInEvent, which records the picked date as the
        // last valid one.
        setFocus(Qt::PopupFocusReason);
    });
    // A single click is forwarded to activated, so one click picks a date just as a double click
    // or Enter does.
    connect(calendar, &QCalendarWidget::clicked, calendar, &QCalendarWidget::activated);
    // The calendar opens just under the box's bottom-left corner, in screen coordinates.
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
    calendar->setFocus();
}

} // namespace shell
