#pragma once
// The rights panel of the operator form and the operator list: seven tabs of check boxes,
// one per box of store::rightTabs(). A function name with a box on two tabs is ticked on
// both when granted; each ticked box is one right in the list the panel hands over.

#include <QTabWidget>

class QCheckBox;

namespace admin {

class RightsPanel : public QTabWidget {
    Q_OBJECT
public:
    explicit RightsPanel(QWidget *parent = nullptr);

    // Boxes only show the rights (the operator list): clicks and keys do not change them.
    void setDisplayOnly(bool displayOnly);

    // Every box unticked.
    void clear();
    // The state of a form that opens: only "修改密码" ticked.
    void reset();
    // Clears the panel, then ticks the box (or both boxes) of each name.
    void showRights(const QStringList &functionNames);
    // The stored names of the ticked boxes, in panel order (a name ticked on two tabs twice).
    QStringList tickedFunctions() const;

    // The boxes in panel order, and those of one caption (two for a name on two tabs).
    const QList<QCheckBox *> &boxes() const { return m_boxes; }
    QList<QCheckBox *> boxesCaptioned(const QString &caption) const;
    QCheckBox *firstBox() const { return m_boxes.value(0); }

private:
    QList<QCheckBox *> m_boxes;
    QStringList m_functions;   // the stored name of each box
};

} // namespace admin
