/*
 * Builds the shared start-date, end-date and condition line of a query form and hands back
 * pointers to its boxes and radio buttons, which the caller reads when it queries.
 */
#include "customers/forms/conditionrow.h"

#include "shell/common/boxrows.h"
#include "shell/common/datebox.h"
#include "shell/common/textrules.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace customers {

ConditionRow addConditionRow(QWidget *parent, QVBoxLayout *layout, int shownDays, int emptyDays,
                             const QString &boxName, const QStringList &radios)
{
    ConditionRow row;
    auto *line = new QHBoxLayout;
    layout->addLayout(line);
    row.from = new shell::DateBox(shell::DateBox::From, emptyDays, parent);
    // The two days arguments differ in purpose: shownDays only sets the starting text, while
    // emptyDays is what the box falls back to once cleared.
    row.from->setDate(QDate::currentDate().addDays(-shownDays));
    row.to = new shell::DateBox(shell::DateBox::To, 0, parent);
    row.to->setDate(QDate::currentDate());
    row.condition = new QLineEdit(parent);
    row.condition->setObjectName(boxName);
    // Kept as typed: the statement applies the letter-case rule (store/lettercase.h).
    shell::addBoxStrip(line, parent, {{QStringLiteral("开始时间："), row.from}, {QStringLiteral("结束时间："), row.to},
                                      {QStringLiteral("条件："), row.condition}});
    // The radios get no group and none is checked here. As radio buttons with the same parent
    // widget, they are auto-exclusive with each other and with any other such sibling.
    for (const QString &text : radios) {
        auto *radio = new QRadioButton(text, parent);
        line->addWidget(radio);
        row.radios << radio;
    }
    return row;
}

} // namespace customers
