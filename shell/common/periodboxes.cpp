#include "shell/common/periodboxes.h"
#include "shell/common/datebox.h"

#include <QHBoxLayout>

namespace shell {

PeriodPresetBox::PeriodPresetBox(DateBox *from, DateBox *to, PeriodReach reach, QWidget *parent)
    : QComboBox(parent), m_from(from), m_to(to), m_reach(reach)
{
    const QString caption = QStringLiteral("常用时段");
    setPlaceholderText(caption);
    setToolTip(caption);
    setAccessibleName(caption);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (PeriodPreset preset : periodPresets())
        addItem(periodPresetName(preset), int(preset));
    setCurrentIndex(-1);
    // activated: a choice of the clerk (mouse, arrow keys, wheel), not our own reset.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            apply(PeriodPreset(itemData(index).toInt()));
    });
    for (DateBox *box : {from, to})
        connect(box, &QLineEdit::textChanged, this, &PeriodPresetBox::forgetIfChanged);
}

void PeriodPresetBox::apply(PeriodPreset preset)
{
    m_applied = periodPresetSpan(preset, QDate::currentDate(), m_reach);
    m_applying = true;
    m_from->setDate(m_applied.from);
    m_to->setDate(m_applied.to);
    m_applying = false;
}

void PeriodPresetBox::forgetIfChanged()
{
    // A date typed or picked afterwards: the boxes no longer hold the preset shown.
    if (!m_applying && currentIndex() >= 0 && DateSpan{m_from->date(), m_to->date()} != m_applied)
        setCurrentIndex(-1);
}

QList<LabelledBox> PeriodBoxes::labelled(const QString &fromLabel, const QString &toLabel) const
{
    return {{fromLabel, from}, {toLabel, to, toWithPresets}};
}

DateSpan PeriodBoxes::span() const
{
    return {from->date().isValid() ? from->date() : from->defaultDate(),
            to->date().isValid() ? to->date() : to->defaultDate()};
}

namespace {
// Room for a whole date beside the calendar button: in a full line (the end box shares its
// place with the chooser) a box must not cut its date short.
void keepRoomForADate(DateBox *box)
{
    const QFontMetrics metrics(box->font());
    box->setMinimumWidth(box->minimumSizeHint().width() - metrics.maxWidth()
                         + metrics.horizontalAdvance(QStringLiteral("0000-00-00 ")));
}
} // namespace

PeriodBoxes makePeriodBoxes(int fromDays, QWidget *parent, PeriodReach reach)
{
    PeriodBoxes p;
    p.from = new DateBox(DateBox::From, fromDays, parent);
    p.to = new DateBox(DateBox::To, 0, parent);
    p.from->setDate(p.from->defaultDate());
    p.to->setDate(p.to->defaultDate());
    keepRoomForADate(p.from);
    keepRoomForADate(p.to);
    p.toWithPresets = new QWidget(parent);
    p.toWithPresets->setSizePolicy(p.to->sizePolicy());
    auto *line = new QHBoxLayout(p.toWithPresets);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(p.to, 1);   // moves the box onto its holder; its place in the Tab order stays
    line->addWidget(new PeriodPresetBox(p.from, p.to, reach, p.toWithPresets));
    return p;
}

} // namespace shell
