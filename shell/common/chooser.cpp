/*
 * setBoxText writes a value into whichever kind of box it gets. ChooserForm builds the pick-list
 * form around a DataGrid; choose() finds the entry for the caller tag, writes the chosen row's
 * value into the opener's named box, runs the entry's extra, moves the focus as the entry says and
 * closes with accept(). searchAsYouType puts a TypeSearch between a search box and the grid, with
 * Enter clicking "选择".
 */
#include "shell/common/chooser.h"
#include "shell/common/datagrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

void setBoxText(QWidget *box, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(box)) {
        edit->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(box)) {
        // A text that is not among the items shows as edit text in an editable drop-down only; a
        // fixed one keeps its current item.
        const int i = combo->findText(text);
        if (i >= 0)
            combo->setCurrentIndex(i);
        else if (combo->isEditable())
            combo->setEditText(text);
    } else if (auto *label = qobject_cast<QLabel *>(box)) {
        label->setText(text);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(box)) {
        plain->setPlainText(text);
    }
}

ChooserForm::ChooserForm(QWidget *opener, const QString &title, const QString &valueField,
                         const QList<ChooserTarget> &targets)
    : FunctionForm(opener, title), m_opener(opener), m_valueField(valueField), m_targets(targets)
{
    auto *layout = new QVBoxLayout(body());
    m_grid = new DataGrid(body());
    m_grid->setAccessibleName(title);
    layout->addWidget(m_grid);
    m_choose = addButton(QStringLiteral("选择"));
    m_exit = addExitButton();
    connect(m_choose, &QPushButton::clicked, this, &ChooserForm::choose);
    // A double-click on a row chooses it just as the button does.
    connect(m_grid, &DataGrid::rowActivated, this, &ChooserForm::choose);
}

const ChooserTarget *ChooserForm::targetFor(const QList<ChooserTarget> &targets, const QString &tag)
{
    // The first entry with the tag wins; the pointer points into the list passed in, so it is
    // valid only while that list lives.
    for (const ChooserTarget &t : targets)
        if (t.tag == tag)
            return &t;
    return nullptr;
}

TypeSearch *ChooserForm::searchAsYouType(TypeSearch::Statement statement, QLineEdit *box)
{
    if (!box) {
        // Over the grid where the form's layout holds it, else over the whole body.
        QWidget *holder = m_grid->parentWidget();
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(QStringLiteral("快速查找："), holder);
        box = new QLineEdit(holder);
        box->setObjectName(QStringLiteral("typeSearchBox"));
        label->setBuddy(box);
        row->addWidget(label);
        row->addWidget(box, 1);
        auto *layout = qobject_cast<QBoxLayout *>(holder->layout());
        const int at = layout ? layout->indexOf(m_grid) : -1;
        // The search row goes just above the grid in the grid's own box layout, else at the top of
        // the body's box layout.
        if (at >= 0)
            layout->insertLayout(at, row);
        else if (auto *outer = qobject_cast<QBoxLayout *>(body()->layout()))
            outer->insertLayout(0, row);
        setHint(box, QStringLiteral("输入名称、编号或拼音首字母,列表随输入缩小;↓进入列表,回车选择,Esc清空"));
    }
    // The clerk can start typing as soon as the list is open.
    box->setFocus(Qt::OtherFocusReason);   // the clerk types as soon as the list is open
    // Enter reaches choose() through the button's click, the same path as a mouse click on "选择".
    m_typeSearch = new TypeSearch(box, m_grid, std::move(statement), [this] { m_choose->click(); });
    return m_typeSearch;
}

bool ChooserForm::choose()
{
    const ChooserTarget *target = targetFor(m_targets, m_tag);
    if (!target || !m_opener || m_grid->isEmpty())
        return false;
    // No current row means the first row is taken.
    const int row = m_grid->currentRow() >= 0 ? m_grid->currentRow() : 0;
    const QVariantMap values = m_grid->rowValues(row);
    // findChild searches all of the opener's descendants by object name; an empty name skips the
    // search.
    QWidget *box = target->box.isEmpty() ? nullptr : m_opener->findChild<QWidget *>(target->box);
    // A box that is not found gets nothing, but extra still runs and the chooser still closes.
    if (box)
        setBoxText(box, m_grid->value(row, m_valueField).toString());
    if (target->extra)
        target->extra(m_opener, values);
    if (box) {
        // The follow-up needs the box, so it is skipped when the box was not found.
        if (target->followUp == ChooserTarget::FocusBox) {
            box->setFocus(Qt::OtherFocusReason);
        } else if (target->followUp == ChooserTarget::FocusNext) {
            if (auto *form = qobject_cast<FunctionForm *>(box->window()))
                form->focusNextAfter(box);
        }
    }
    accept();
    return true;
}

} // namespace shell
