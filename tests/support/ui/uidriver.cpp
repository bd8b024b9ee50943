/*
 * Drives widgets as a user would. It finds buttons, boxes by label and grids, then types, clicks,
 * leaves fields, hovers and double-clicks rows with real events where the widget is on screen,
 * falling back to direct calls where it is not. activate makes the target window active before key
 * input. onNextModal polls for the dialog that a blocking call opens and runs an action inside it.
 */
#include "tests/support/ui/uidriver.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridproxy.h"
#include "shell/common/gridview.h"
#include "shell/common/labels.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace testsupport::ui {


// QTest types Latin-1 only; other characters arrive as key events carrying their text.
void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            // Key_unknown carries the character as event text, so "王" arrives as a press and
            // release whose text is "王".
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    }
}

namespace {
QWidget *editorOf(QWidget *box)
{
    // An editable combo is typed into through its line edit; any other box receives the keys
    // itself.
    if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->isEditable())
        return combo->lineEdit();
    return box;
}
} // namespace

QAbstractButton *button(QWidget *root, const QString &caption)
{
    QAbstractButton *hidden = nullptr;
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        // Both captions pass through shell::plainLabel before they are compared.
        if (shell::plainLabel(b->text()) != shell::plainLabel(caption))
            continue;
        // A match visible in the window wins; otherwise the first hidden match is returned, so a
        // button on a hidden page can still be found.
        if (b->isVisibleTo(root->window()))
            return b;
        if (!hidden)
            hidden = b;
    }
    return hidden;
}

QWidget *box(QWidget *root, const QString &label)
{
    return shell::boxByLabel(root, label);
}

QLineEdit *edit(QWidget *root, const QString &label)
{
    return qobject_cast<QLineEdit *>(box(root, label));
}

QString boxText(QWidget *root, const QString &label)
{
    QWidget *found = box(root, label);
    if (auto *line = qobject_cast<QLineEdit *>(found))
        return line->text();
    if (auto *shown = qobject_cast<QLabel *>(found))
        return shown->text();
    if (auto *combo = qobject_cast<QComboBox *>(found))
        return combo->currentText();
    return {};
}

shell::DataGrid *grid(QWidget *root, int which)
{
    const auto grids = root->findChildren<shell::DataGrid *>();
    // Grids are counted in findChildren order; an index past the end gives null.
    return which < grids.size() ? grids[which] : nullptr;
}

void setCell(shell::DataGrid *grid, int row, const QString &column, const QString &text)
{
    QAbstractItemModel *model = grid->proxy();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, Qt::EditRole).toString() == column || grid->columnTitle(c) == column) {
            // QVERIFY and QFAIL return from this function only, after marking the current test
            // failed; the caller keeps running.
            QVERIFY(model->flags(model->index(row, c)) & Qt::ItemIsEditable);
            model->setData(model->index(row, c), text);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no column ") + column));
}

bool click(QWidget *root, const QString &caption)
{
    QAbstractButton *b = button(root, caption);
    if (!b || !b->isEnabled())
        return false;
    // A visible button gets a real mouse click; a hidden one gets click(), which needs no position
    // on screen.
    if (b->isVisible())
        QTest::mouseClick(b, Qt::LeftButton);
    else
        b->click();
    return true;
}

void type(QWidget *box, const QString &text)
{
    activate(box->window());
    // Focus arrives by Tab first, so focus-in handlers run; the editor is then cleared so that the
    // typed text replaces its content.
    box->setFocus(Qt::TabFocusReason);
    QWidget *editor = editorOf(box);
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->clear();
    else if (auto *plainEdit = qobject_cast<QPlainTextEdit *>(editor))
        plainEdit->clear();
    typeText(editor, text);
}

void pressEnter(QWidget *widget)
{
    QTest::keyClick(editorOf(widget), Qt::Key_Return);
}

void leave(QWidget *box)
{
    activate(box->window());
    if (!box->hasFocus())
        box->setFocus(Qt::TabFocusReason);
    // Whatever takes the focus next, the box loses it as with Tab.
    QWidget *next = box->nextInFocusChain();
    // Widgets that cannot take focus are skipped, as are the box's own children such as a combo's
    // line edit, so focus really leaves the box. When nothing is left, the focus is simply
    // cleared.
    while (next && next != box && (next->focusPolicy() == Qt::NoFocus || !next->isEnabled() || !next->isVisible()
                                   || box->isAncestorOf(next)))
        next = next->nextInFocusChain();
    if (next && next != box)
        next->setFocus(Qt::TabFocusReason);
    else
        box->clearFocus();
}

void hover(QWidget *control)
{
    const QPointF local(1, 1);
    // The enter event is placed at local point (1,1), with the global position mapped from it.
    QEnterEvent enter(local, local, control->mapToGlobal(local));
    QApplication::sendEvent(control, &enter);
}

QString hintText(QWidget *form)
{
    auto *panel = form->findChild<QLabel *>(QStringLiteral("hintPanel"));
    return panel ? panel->text() : QString();
}

void doubleClickRow(shell::DataGrid *grid, int row)
{
    grid->setCurrentRow(row);
    const QModelIndex index = grid->view()->currentIndex();
    const QRect cell = grid->view()->visualRect(index);
    QWidget *viewport = grid->view()->viewport();
    // Real mouse events are used only when the cell's centre lies inside the viewport. Otherwise
    // the doubleClicked signal is emitted directly, which reaches connected slots but skips the
    // view's own mouse handling.
    if (grid->isVisible() && cell.isValid() && viewport->rect().contains(cell.center())) {
        // Press and release, then the double-click, as the mouse sends them.
        const QPoint at = cell.center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &twice);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    } else {
        emit grid->view()->doubleClicked(index);
    }
}

void flushDeletes()
{
    // Widgets released with deleteLater are destroyed now, before the test checks what remains.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void activate(QWidget *window)
{
    QWidget *w = window->window();
    // A hidden window cannot become active, so waiting for it would only time out.
    if (!w->isVisible())
        return;
    w->activateWindow();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w, 1000);
}

void onNextModal(std::function<void(QDialog *)> action)
{
    // The modal widget open at this moment is remembered, so it is not mistaken for the new one.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto *timer = new QTimer(qApp);
    // The count is shared by every run of the lambda; 500 tries at 10 ms give up after about five
    // seconds.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (dialog && modal != before) {
            timer->stop();
            timer->deleteLater();
            activate(dialog);
            QPointer<QDialog> guard = dialog;
            action(dialog);
            // A form the action left open would block the test for good.
            QTimer::singleShot(0, [guard] {
                if (guard && guard->isVisible()) {
                    qWarning("onNextModal: the action left the form open; closing it");
                    guard->done(QDialog::Rejected);
                }
            });
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            qWarning("onNextModal: no modal form opened");
        }
    });
    // The call that opens the modal blocks, so this timer fires inside that dialog's event loop.
    timer->start(10);
}

} // namespace testsupport::ui
