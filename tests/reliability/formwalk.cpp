/*
 * Finds the widgets a form walk types into, presses and reads back, and closes modal windows as
 * they appear. The finders scan every descendant of a root widget with findChildren, so they reach
 * widgets nested at any depth. paste and fillEditableCells write through the line edit's, text
 * edit's or model's own editing calls rather than setting values directly. ModalCloser polls the
 * application's active modal widget on a 5 ms timer, passes it to the caller's callback, then
 * closes it if it is still shown, so it acts only while an event loop runs. isDriverText matches a
 * text against a fixed list of fragments, ignoring case.
 */
#include "tests/reliability/formwalk.h"
#include "shell/common/labels.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

namespace reliability {

namespace {
// A widget counts only when it is both visible and enabled; isVisible is false under a hidden
// ancestor, so widgets on a hidden page are skipped as well.
bool usable(QWidget *w)
{
    return w->isVisible() && w->isEnabled();
}
} // namespace

QList<QWidget *> textBoxes(QWidget *root)
{
    QList<QWidget *> boxes;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!usable(w))
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // Line edits owned by a combo box or a spin box (date edits derive from
            // QAbstractSpinBox) are skipped; an editable combo is collected as itself below, so
            // its inner line edit would otherwise be listed twice.
            if (e->isReadOnly() || qobject_cast<QComboBox *>(e->parent()) || qobject_cast<QAbstractSpinBox *>(e->parent()))
                continue;
            // Line edits a view opens on its cells belong to the grid, not to the form.
            bool inView = false;
            // The walk stops at root, so only views between the edit and root count.
            for (QObject *p = e->parent(); p && p != root; p = p->parent())
                inView = inView || qobject_cast<QAbstractItemView *>(p);
            if (!inView)
                boxes << e;
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            if (!p->isReadOnly())
                boxes << p;
        } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
            if (!t->isReadOnly())
                boxes << t;
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            if (c->isEditable())
                boxes << c;
        }
    }
    return boxes;
}

void paste(QWidget *box, const QString &text)
{
    QLineEdit *edit = qobject_cast<QLineEdit *>(box);
    // A combo resolves to its lineEdit(), which is null unless the combo is editable; the
    // text-edit casts below then fail too, so a non-editable combo is left unchanged.
    if (auto *c = qobject_cast<QComboBox *>(box))
        edit = c->lineEdit();
    if (edit) {
        // Selecting everything first makes insert replace the whole text; QLineEdit::insert
        // applies the validator and the maximum length.
        edit->selectAll();
        edit->insert(text);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(box)) {
        p->selectAll();
        p->insertPlainText(text);
    } else if (auto *t = qobject_cast<QTextEdit *>(box)) {
        t->selectAll();
        t->insertPlainText(text);
    }
}

int fillEditableCells(QWidget *root, const QString &text)
{
    int cells = 0;
    for (QAbstractItemView *v : root->findChildren<QAbstractItemView *>()) {
        QAbstractItemModel *m = v->model();
        if (!m || !v->isVisible())
            continue;
        // Only top-level rows are visited (index with no parent), so children of tree items are
        // not filled.
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c) {
                const QModelIndex i = m->index(r, c);
                // Cells without the editable flag are not attempted, and only cells whose setData
                // returns true are counted.
                if ((m->flags(i) & Qt::ItemIsEditable) && m->setData(i, text, Qt::EditRole))
                    ++cells;
            }
    }
    return cells;
}

QList<QAbstractButton *> mainButtons(QWidget *root)
{
    // The captions are compared whole, not as substrings, against what shell::plainLabel returns
    // for the button text, so the longer captions have to be listed beside the short ones they
    // contain.
    static const QStringList captions{QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("汇总"),
                                      QStringLiteral("确定"), QStringLiteral("统计"), QStringLiteral("查找"),
                                      QStringLiteral("搜索"), QStringLiteral("检索"), QStringLiteral("计算"),
                                      QStringLiteral("开始查询"), QStringLiteral("查询统计")};
    QList<QAbstractButton *> found;
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        if (usable(b) && captions.contains(shell::plainLabel(b->text())))
            found << b;
    return found;
}

// Reads the display role of top-level cells in every view, visible or not; an empty cell still
// adds an empty string, so each view contributes rows × columns entries.
QStringList shownTexts(QWidget *root)
{
    QStringList texts;
    for (QAbstractItemView *v : root->findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *m = v->model();
        if (!m)
            continue;
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                texts << m->index(r, c).data().toString().trimmed();
    }
    return texts;
}

ModalCloser::ModalCloser(std::function<void(QWidget *)> look) : m_look(std::move(look))
{
    // ModalCloser is not a QObject, so the timer is parented to the application; the destructor
    // deletes it, which stops the lambda that captures this from firing afterwards.
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [this] { tick(); });
    // Ticks only run while the event loop does, for example inside a dialog's exec().
    timer->start(5);
    m_timer = timer;
}

ModalCloser::~ModalCloser()
{
    delete m_timer;
}

void ModalCloser::tick()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == m_keep)
        return;
    // The callback may close or delete the modal; the guard turns null on deletion, and a modal
    // already gone or hidden is neither closed again nor counted.
    QPointer<QWidget> guard(modal);
    if (m_look)
        m_look(modal);
    if (!guard || !guard->isVisible())
        return;
    ++m_closed;
    // A dialog is rejected so that an exec() waiting on it returns; any other modal widget is
    // simply closed.
    if (auto *d = qobject_cast<QDialog *>(modal))
        d->reject();
    else
        modal->close();
}

bool isDriverText(const QString &text)
{
    static const QStringList marks{QStringLiteral("QSQLITE"), QStringLiteral("QPSQL"), QStringLiteral("ERROR:"),
                                   QStringLiteral("syntax error"), QStringLiteral("unrecognized token"),
                                   QStringLiteral("SQLSTATE"), QStringLiteral("no such column"),
                                   QStringLiteral("Parameter count mismatch"), QStringLiteral("Unable to"),
                                   QStringLiteral("invalid byte sequence"), QStringLiteral("constraint failed"),
                                   QStringLiteral("violates"), QStringLiteral("malformed")};
    // Any one fragment found anywhere in the text is enough; an empty text matches nothing and
    // gives false.
    for (const QString &m : marks)
        if (text.contains(m, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace reliability
