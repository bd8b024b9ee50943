/*
 * Builds the shell of every function form as a modal dialog: a heading, the form's body, a centred
 * button row, and a status bar whose hint panel is driven by StatusHints. An EnterChain moves the
 * focus along the form's boxes. On the first show, setVisible applies the standard hints, hides an
 * empty button row, fixes the design size as the minimum, and restores the window geometry and
 * grid column layouts from a LayoutStore keyed by layoutKey(). Hiding a visible form saves them
 * back. A grid's layoutReset signal returns the form to its design size and the centre of its
 * owner. Closing is refused whenever canLeave() says no.
 */
#include "shell/common/formframe.h"
#include "shell/common/datagrid.h"
#include "shell/common/enterchain.h"
#include "shell/common/layoutstore.h"
#include "shell/common/statushints.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <typeinfo>
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#include <cstdlib>
#endif
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace shell {

FunctionForm::FunctionForm(QWidget *parent, const QString &title) : QDialog(parent)
{
    // The form deletes itself after closing, so openers must not keep the pointer past close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    // A title bar without close, minimise or maximise boxes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setSizeGripEnabled(false);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("formHeading"));
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setFrameShape(QFrame::Panel);
    m_heading->setFrameShadow(QFrame::Raised);
    m_heading->setMinimumHeight(36);
    QFont headingFont = m_heading->font();
    // The heading is 1.6 times the body font's point size, in bold.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.6);
    headingFont.setBold(true);
    m_heading->setFont(headingFont);
    root->addWidget(m_heading);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("formBody"));
    root->addWidget(m_body, 1);

    m_buttonBar = new QWidget(this);
    m_buttonRow = new QHBoxLayout(m_buttonBar);
    m_buttonRow->addStretch(1);
    // Buttons go between these two stretches, which keeps them centred. After two addButton calls
    // the row holds stretch, button, button, stretch, so its count is 4.
    m_buttonRow->addStretch(1);
    root->addWidget(m_buttonBar);

    m_statusBar = new QStatusBar(this);
    auto *promptPanel = new QLabel(QStringLiteral("操作提示"), m_statusBar);
    promptPanel->setMinimumWidth(70);
    m_hintPanel = new QLabel(m_statusBar);
    m_hintPanel->setObjectName(QStringLiteral("hintPanel"));
    m_statusBar->addWidget(promptPanel);
    m_statusBar->addWidget(m_hintPanel, 1);
    root->addWidget(m_statusBar);

    m_hints = new StatusHints(m_hintPanel, this);
    m_hints->setHint(m_statusBar, QStringLiteral("操作提示信息显示栏"));
    m_chain = new EnterChain(this);

    setTitle(title);
}

QString FunctionForm::title() const
{
    return m_heading->text();
}

void FunctionForm::setTitle(const QString &title)
{
    m_heading->setText(title);
    setWindowTitle(title);
}

QPushButton *FunctionForm::addButton(const QString &caption, const QString &hint)
{
    auto *button = new QPushButton(caption, m_buttonBar);
    // Inserting at count() - 1 puts the button just before the trailing stretch, in the order of
    // the calls.
    m_buttonRow->insertWidget(m_buttonRow->count() - 1, button);
    // An empty hint falls back to the caption's standard hint; if that is empty too, the button
    // gets no hint.
    const QString h = hint.isEmpty() ? StatusHints::standardHint(caption) : hint;
    if (!h.isEmpty())
        m_hints->setHint(button, h);
    return button;
}

QPushButton *FunctionForm::addExitButton(const QString &hint)
{
    QPushButton *button = addButton(QStringLiteral("退出"), hint);
    // close() goes through closeEvent, so canLeave() can still keep the form open.
    connect(button, &QPushButton::clicked, this, &QWidget::close);
    return button;
}

void FunctionForm::setHint(QWidget *control, const QString &hint)
{
    m_hints->setHint(control, hint);
}

QString FunctionForm::hint(QWidget *control) const
{
    return m_hints->hint(control);
}

void FunctionForm::setStatusBarHint(const QString &hint)
{
    m_hints->setHint(m_statusBar, hint);
}

void FunctionForm::showStatus(const QString &text)
{
    m_hintPanel->setText(text);
}

QString FunctionForm::statusText() const
{
    return m_hintPanel->text();
}

void FunctionForm::setEnterChain(const QList<QWidget *> &boxes, QWidget *mainButton)
{
    m_chain->setChain(boxes, mainButton);
}

void FunctionForm::focusNextAfter(QWidget *box)
{
    // If the chain cannot move on from box, the focus is set back on box itself; a null box is
    // left alone.
    if (!m_chain->advanceFrom(box) && box)
        box->setFocus(Qt::OtherFocusReason);
}

void FunctionForm::closeEvent(QCloseEvent *event)
{
    if (!canLeave()) {
        // Ignoring the event keeps the form open, and since it does not close, WA_DeleteOnClose
        // does not delete it.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FunctionForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:        // forms are left through their buttons only
    case Qt::Key_Return:        // Enter never presses a button the focus is not on
    case Qt::Key_Enter:
        // Accepting here keeps the keys from QDialog, which would reject the dialog on Esc and
        // press the default button on Enter.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void FunctionForm::setVisible(bool visible)
{
    // Settled before the dialog centres itself on its owner.
    if (visible && !m_shownOnce) {
        m_shownOnce = true;
        m_hints->applyStandardHints(this);
        // More than the two stretches means at least one button was added.
        m_buttonBar->setVisible(m_buttonRow->count() > 2);
        // It opens at its design size and grows no smaller than that.
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
        // The design size is what adjustSize produced, or the size the form set for itself before
        // showing.
        m_designSize = size();
        setMinimumSize(m_designSize);
        restoreLayouts();
    } else if (!visible && isVisible()) {
        // This runs only when a visible form is hidden, such as on close, so a form that was never
        // shown saves nothing.
        saveLayouts();
    }
    QDialog::setVisible(visible);
}

namespace {
QString formClassName(const QObject *object)
{
    // typeid on the dereferenced object names the most-derived class, so each form subclass gets
    // its own key.
    const char *raw = typeid(*object).name();
#if __has_include(<cxxabi.h>)
    int status = 0;
    // The demangled name is allocated with malloc, hence the std::free below.
    char *plain = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    if (plain) {
        const QString name = QString::fromLatin1(plain);
        std::free(plain);
        return name;
    }
#endif
    // Without demangling, the implementation's type name is used as it is.
    return QString::fromLatin1(raw);
}
} // namespace

QString FunctionForm::layoutKey() const
{
    // The property is set by createCommandForm; a form created another way falls back to its class
    // name.
    const QString command = property("command").toString();
    return command.isEmpty() ? formClassName(this) : command;
}

QList<QPair<DataGrid *, QString>> FunctionForm::namedGrids() const
{
    // A grid is named by its object or accessible name; unnamed or repeated names count on.
    QList<QPair<DataGrid *, QString>> grids;
    QStringList used;
    for (DataGrid *grid : findChildren<DataGrid *>()) {
        if (grid->window() != this)
            continue;       // a chooser's, still open over the form
        // The object name wins over the accessible name; a grid with neither gets a shared default
        // name.
        QString name = !grid->objectName().isEmpty() ? grid->objectName() : grid->accessibleName();
        if (name.isEmpty())
            name = QStringLiteral("表格");
        QString unique = name;
        // Three unnamed grids become the base name, base+"2" and base+"3", in findChildren order.
        // Saving and restoring use the same walk, so each grid keeps its key.
        for (int n = 2; used.contains(unique); ++n)
            unique = name + QString::number(n);
        used.append(unique);
        grids.append({grid, unique});
    }
    return grids;
}

void FunctionForm::restoreLayouts()
{
    // The store is chosen only now, at the first show, when layoutKey() can read the command
    // property.
    m_layouts = LayoutStore(layoutKey());
    // Saved geometry is only checked against the screens if it was actually restored.
    if (const QByteArray geometry = m_layouts.geometry(); !geometry.isEmpty() && restoreGeometry(geometry))
        putOnScreen();
    for (const auto &[grid, name] : namedGrids()) {
        grid->restoreColumnLayout(m_layouts.columns(name));
        // Each named grid's reset signal restores the default for that grid and for the form's
        // place.
        connect(grid, &DataGrid::layoutReset, this, [this, grid] { defaultLayout(grid); });
    }
}

void FunctionForm::saveLayouts()
{
    // An inactive store saves nothing.
    if (!m_layouts.isActive())
        return;
    // After a default-layout reset, a form still at its design size saves no geometry and opens
    // centred next time; any other size is saved with its place.
    if (m_defaultPlace && size() == m_designSize)
        m_layouts.forgetGeometry();
    else
        m_layouts.setGeometry(saveGeometry());
    for (const auto &[grid, name] : namedGrids()) {
        // An empty column layout removes any earlier saved one for this grid.
        if (const ColumnLayout saved = grid->savedLayout(); !saved.isEmpty())
            m_layouts.setColumns(name, saved);
        else
            m_layouts.forgetColumns(name);
    }
}

void FunctionForm::putOnScreen()
{
    // A place saved on a screen that is no longer there: back onto the primary screen.
    const QRect frame = frameGeometry();
    // Only the top strip of the frame, up to 40 px, is tested, because that is where the window
    // can be grabbed to move it.
    const QRect titleBar(frame.topLeft(), QSize(frame.width(), qMin(frame.height(), 40)));
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect seen = screen->availableGeometry().intersected(titleBar);
        // The form stays where it is if some screen shows at least 100 px (or the whole width,
        // when narrower) and 20 px of that strip.
        if (seen.width() >= qMin(100, frame.width()) && seen.height() >= qMin(20, titleBar.height()))
            return;
    }
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        resize(size().boundedTo(primary->availableGeometry().size()).expandedTo(minimumSize()));
    centreOnOwner();
}

void FunctionForm::centreOnOwner()
{
    // As the dialog places itself when it opens: over the owner's centre, kept on its screen.
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    // The owner's screen is used, else the primary one; with neither, the form is not moved.
    const QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // An owner lying outside that screen's free area is ignored, and the form centres on the
    // screen.
    const QRect around = owner && area.intersects(owner->frameGeometry()) ? owner->frameGeometry() : area;
    const QSize frame = frameGeometry().size();
    QPoint at = around.center() - QPoint(frame.width() / 2, frame.height() / 2);
    // The frame is clamped inside the area. With area x from 0 to 1919 and a 600 px frame, x stays
    // between 0 and 1320; a frame wider than the area is pinned to the left edge.
    at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - frame.width() + 1)));
    at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - frame.height() + 1)));
    move(at);
}

void FunctionForm::defaultLayout(DataGrid *grid)
{
    // The saved geometry is dropped along with only this grid's columns; other grids keep theirs.
    m_layouts.forgetGeometry();
    for (const auto &[g, name] : namedGrids())
        if (g == grid)
            m_layouts.forgetColumns(name);
    m_defaultPlace = true;
    // The design size is only valid once the form has been shown.
    if (m_designSize.isValid())
        resize(m_designSize);
    centreOnOwner();
}

} // namespace shell
