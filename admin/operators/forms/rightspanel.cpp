/*
 * Builds one tab per store::rightTabs() entry and lays its boxes out two to a row. m_boxes and
 * m_functions are kept in step, so index i pairs a box with its stored function name. Ticking,
 * reading and clearing all walk these two lists by index. Display-only mode works through
 * RightBox, which ignores the user's toggles.
 */
#include "admin/operators/forms/rightspanel.h"
#include "store/functions.h"

#include <QCheckBox>
#include <QGridLayout>

namespace admin {

namespace {
// reset ticks this one, so a new operator starts with the right to change his own password.
const QString kChangePassword = QStringLiteral("修改密码");

// A right's box; in a panel that only displays rights, a click or Space leaves it as it is.
class RightBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    bool displayOnly = false;

protected:
    // Only a user's click or Space goes through nextCheckState; setChecked from the panel still
    // changes the box.
    void nextCheckState() override
    {
        if (!displayOnly)
            QCheckBox::nextCheckState();
    }
};
} // namespace

RightsPanel::RightsPanel(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("rightsPanel"));
    setAccessibleName(QStringLiteral("操作员权限"));
    for (const store::RightTab &tab : store::rightTabs()) {
        auto *page = new QWidget(this);
        auto *grid = new QGridLayout(page);
        int i = 0;
        for (const store::RightBox &b : tab.boxes) {
            auto *box = new RightBox(b.caption, page);
            // i / 2 and i % 2 put two boxes on each row: the fifth box (i = 4) lands at row 2,
            // column 0.
            grid->addWidget(box, i / 2, i % 2);
            m_boxes << box;
            m_functions << b.function;
            ++i;
        }
        // An empty stretching row below the last box keeps the boxes at the top of the tab.
        grid->setRowStretch(grid->rowCount(), 1);
        addTab(page, tab.title);
    }
    reset();
}

void RightsPanel::setDisplayOnly(bool displayOnly)
{
    for (QCheckBox *box : m_boxes) {
        // The cast holds because the constructor puts only RightBox objects into m_boxes.
        static_cast<RightBox *>(box)->displayOnly = displayOnly;
        // NoFocus also keeps a display-only box from being reached with the keyboard.
        box->setFocusPolicy(displayOnly ? Qt::NoFocus : Qt::StrongFocus);
    }
}

void RightsPanel::clear()
{
    for (QCheckBox *box : m_boxes)
        box->setChecked(false);
}

void RightsPanel::reset()
{
    showRights({kChangePassword});
}

void RightsPanel::showRights(const QStringList &functionNames)
{
    // Every box is set, ticked or not, so no clear is needed first; a name listed twice changes
    // nothing.
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(functionNames.contains(m_functions[i]));
}

QStringList RightsPanel::tickedFunctions() const
{
    QStringList names;
    for (int i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i]->isChecked())
            names << m_functions[i];
    return names;
}

QList<QCheckBox *> RightsPanel::boxesCaptioned(const QString &caption) const
{
    QList<QCheckBox *> list;
    for (QCheckBox *box : m_boxes)
        if (box->text() == caption)
            list << box;
    return list;
}

} // namespace admin
