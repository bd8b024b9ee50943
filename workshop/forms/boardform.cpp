/*
 * The board form and its full-screen presenter both read today's board through readTodaysBoard and
 * stay current through keepLive, which reads again when committed work touches a table the board
 * reads. The form acts on the view's requests: a move goes through setBoardState and an open shows
 * the repair order, and the board is read again after each. It keeps at most one presenter, held
 * through a QPointer that goes null once the presenter window is deleted. The presenter's timer is
 * stopped for every read and started again when the read ends.
 */
#include "workshop/forms/boardform.h"
#include "workshop/forms/boardview.h"
#include "workshop/queries/forms/notedisplayforms.h"
#include "shell/common/database.h"
#include "shell/common/liverefresh.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace workshop {

namespace {

// The board of today, or nothing when the read failed (its message was shown).
std::optional<Board> readTodaysBoard(QWidget *form)
{
    // Without a database nothing is read and no message is shown.
    if (!shell::hasDatabase())
        return std::nullopt;
    Board board;
    // callService runs the read and returns false when it failed, so the board is only returned
    // after a successful read.
    if (!shell::callService(form, [&] { board = readBoard(shell::database(), QDate::currentDate()); }))
        return std::nullopt;
    return board;
}

// Reads the board again whenever committed work, here or at another workstation, wrote a
// table it reads (and when a hidden board is next shown).
void keepLive(QWidget *board, const std::function<void()> &refresh)
{
    // An empty set of tables refreshes as well, and so does any table shared with boardTables().
    auto *live = new shell::LiveRefresh(board, [refresh](const QSet<QString> &tables) {
        if (tables.isEmpty() || tables.intersects(boardTables()))
            refresh();
    });
    live->attach();
}

} // namespace

// The view fills the body, and its move and open requests go to moveCard and showOrder. The first
// read comes before keepLive is attached.
TWorkshopBoardForm::TWorkshopBoardForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("在修车辆看板"))
{
    resize(1100, 680);
    auto *v = new QVBoxLayout(body());
    v->setContentsMargins(4, 4, 4, 4);
    // Normal type and interactive: cards can be dragged, stepped and opened here.
    m_view = new BoardView(false, true, body());
    v->addWidget(m_view);
    connect(m_view, &BoardView::moveAsked, this, &TWorkshopBoardForm::moveCard);
    connect(m_view, &BoardView::openAsked, this, &TWorkshopBoardForm::showOrder);

    QPushButton *refreshButton = addButton(QStringLiteral("刷新"), QStringLiteral("按下本按钮(F5)将重新读取看板!"));
    refreshButton->setShortcut(Qt::Key_F5);
    connect(refreshButton, &QPushButton::clicked, this, &TWorkshopBoardForm::refresh);
    QPushButton *presenterButton = addButton(QStringLiteral("全屏看板"), QStringLiteral("按下本按钮将全屏显示看板, Esc 关闭!"));
    connect(presenterButton, &QPushButton::clicked, this, &TWorkshopBoardForm::openPresenter);
    addExitButton(QStringLiteral("按下本按钮将退出看板!"));
    setStatusBarHint(QStringLiteral("拖动卡片或 Ctrl+←/→ 改变状态, 双击或回车查看托修单"));
    refresh();
    keepLive(this, [this] { refresh(); });
}

void TWorkshopBoardForm::refresh()
{
    // The selection is taken before showBoard clears the lists, then found again by order number
    // in whichever column it now stands. A failed read leaves the view as it was.
    const QString selected = m_view->selectedOrder();
    if (const std::optional<Board> board = readTodaysBoard(this)) {
        m_view->showBoard(*board);
        if (!selected.isEmpty())
            m_view->selectCard(selected);
    }
}

void TWorkshopBoardForm::moveCard(const QString &order, BoardState to)
{
    // moved is true only when the service call succeeded. The board is read again either way, so a
    // refused move leaves the card where the database has it.
    const bool moved = shell::callService(
        this, [&] { setBoardState(shell::database(), order, to, shell::currentOperator()); });
    refresh();
    m_view->selectCard(order);
    // The status reads "order → state word", and is shown only for a move that went through.
    if (moved)
        showStatus(QStringLiteral("%1 → %2").arg(order.trimmed(), boardStateWord(to)));
}

void TWorkshopBoardForm::showOrder(const QString &order)
{
    TShowProduNoteForm::open(this, order);
    // The board is read again once open returns, so changes made from the order are shown.
    refresh();
}

void TWorkshopBoardForm::openPresenter()
{
    // A second click brings the existing presenter to the front instead of opening another one.
    if (m_presenter) {
        m_presenter->raise();
        m_presenter->activateWindow();
        return;
    }
    auto *presenter = new BoardPresenter(this);
    m_presenter = presenter;
    const QList<QScreen *> screens = QGuiApplication::screens();
    // With two or more screens, the one at index 1 is used. Otherwise the form's own screen is
    // used, or failing that the primary screen.
    QScreen *screen = screens.size() > 1 ? screens.at(1) : (this->screen() ? this->screen() : QGuiApplication::primaryScreen());
    // With no screen found, the window opens full screen wherever the system places it.
    if (screen) {
        presenter->setScreen(screen);
        presenter->setGeometry(screen->geometry());
    }
    presenter->showFullScreen();
}

// Qt::Window makes the presenter a separate top-level window while the form still owns it.
// WA_DeleteOnClose deletes it on close, which sets the form's QPointer to null.
BoardPresenter::BoardPresenter(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("在修车辆看板"));
    setStyleSheet(QStringLiteral("BoardPresenter { background: #dde7f0; }"));
    auto *v = new QVBoxLayout(this);
    auto *heading = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("在修车辆看板"), this);
    title->setStyleSheet(QStringLiteral("font-size: 26pt; font-weight: bold; color: #1f4e79;"));
    m_clock = new QLabel(this);
    m_clock->setStyleSheet(QStringLiteral("font-size: 18pt; color: #1f4e79;"));
    heading->addWidget(title, 1);
    heading->addWidget(m_clock);
    v->addLayout(heading);
    // Large type and not interactive: no selection, focus or dragging.
    m_view = new BoardView(true, false, this);
    v->addWidget(m_view, 1);
    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);
    connect(m_timer, &QTimer::timeout, this, &BoardPresenter::refresh);
    refresh();   // starts the timer
    keepLive(this, [this] { refresh(); });
}

void BoardPresenter::refresh()
{
    // A failed read shows its message box; the next reading waits until it is answered, so
    // boxes do not pile up every 10 s over an unattended screen.
    m_timer->stop();
    const auto restart = qScopeGuard([this] { m_timer->start(); });
    if (const std::optional<Board> board = readTodaysBoard(this)) {
        m_view->showBoard(*board);
        // The clock shows the time of the last successful read, so a failed read leaves the old
        // time showing.
        m_clock->setText(QStringLiteral("更新于 %1").arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"))));
    }
}

void BoardPresenter::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the window, and closing it deletes it.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace workshop
