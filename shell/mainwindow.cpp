/*
 * The program's main window: a banner, a column of section buttons beside a find bar and a stack
 * of pages, menus with a context popup, and a status bar showing the operator and a clock.
 * Sections, menus and popup are built from the registered layouts. Every button, menu item,
 * shortcut and find result goes through runCommand() or openFound(), which check availability,
 * then passesGate(), then either act directly or create a form and hand it to launch(). The gate
 * reads the operator code from status panel 1, which showOperator() fills after login, so that
 * call must come before any command that needs a right. Closing asks for confirmation and takes an
 * exit backup.
 */
#include "shell/mainwindow.h"
#include "shell/common/besidework.h"
#include "store/blankdb.h"
#include "shell/common/modal.h"
#include "shell/aboutform.h"
#include "shell/autobackup.h"
#include "shell/common/database.h"
#include "shell/common/formframe.h"
#include "shell/common/findeverywhere.h"
#include "shell/common/formregistry.h"
#include "shell/common/homepage.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/core/loginservice.h"
#include "store/backup.h"
#include "store/journal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

namespace {
const QString kDesignBanner = QStringLiteral("骏程汽车维修管理系统");

// Entries read "caption=command": "A=B" gives caption "A" and command "B"; "A" alone gives "A" for
// both; "A=B=C" gives command "B=C", since section() from field 1 runs to the end.
QString commandOf(const QString &entry) { return entry.contains(QLatin1Char('=')) ? entry.section(QLatin1Char('='), 1) : entry; }
QString captionOf(const QString &entry) { return entry.section(QLatin1Char('='), 0, 0); }
} // namespace

TMainForm::TMainForm(const WorkstationSettings &settings, QWidget *parent)
    : QMainWindow(parent), m_settings(settings)
{
    setWindowTitle(QStringLiteral("骏程汽车维修管理系统 6.01版"));
    resize(840, 600);
    QFont f(QStringLiteral("Noto Sans CJK SC"), 9);
    setFont(f);

    auto *central = new QWidget(this);
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_banner = new QLabel(kDesignBanner, central);
    m_banner->setObjectName(QStringLiteral("banner"));
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setFixedHeight(60);
    m_banner->setStyleSheet(QStringLiteral("QLabel#banner { color: #c00000; font-size: 32px; font-family: 'Noto Serif CJK SC';"
                                           " background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #fff6e0, stop:1 #f0d9a8); }"));
    v->addWidget(m_banner);
    v->addWidget(buildSections(), 1);
    setCentralWidget(central);
    buildMenus();
    buildStatusBar();
    // An empty caption maps to index 0, so the window opens on the home page.
    showSection(QString());

    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &TMainForm::tick);
    m_clock->start();
    // Called once right away, so the time panel is not blank for the first second.
    tick();
}

QWidget *TMainForm::buildSections()
{
    auto *area = new QWidget(this);
    auto *h = new QHBoxLayout(area);
    h->setContentsMargins(0, 0, 0, 0);
    auto *left = new QWidget(area);
    left->setFixedWidth(168);
    left->setObjectName(QStringLiteral("sectionButtons"));
    auto *lv = new QVBoxLayout(left);
    auto *right = new QWidget(area);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(0);
    rv->addWidget(buildFindBar(right));
    m_stack = new QStackedWidget(right);
    rv->addWidget(m_stack, 1);
    m_stack->setStyleSheet(QStringLiteral("QStackedWidget > QWidget { background: white; }"));

    // The page of no section: the registered home page (今日营业), else the welcome line.
    m_home = createHomePage(m_stack);
    // createHomePage may return null; then the welcome label takes index 0, and showOperator() has
    // nothing to refresh.
    QWidget *first = m_home;
    if (!m_home) {
        auto *welcome = new QLabel(QStringLiteral("欢迎使用骏程汽车维修管理系统"), m_stack);
        welcome->setAlignment(Qt::AlignCenter);
        welcome->setStyleSheet(QStringLiteral("font-size: 28px; color: #1f4e79;"));
        first = welcome;
    }
    first->setObjectName(QStringLiteral("P0"));
    m_stack->addWidget(first);
    // m_panelIndex maps a section caption to its stack index; the empty caption is the home page
    // at 0.
    m_panelIndex.insert(QString(), 0);

    for (const PanelLayout &p : sectionPanels()) {
        auto *page = new QWidget(m_stack);
        // This object name is what currentPanel() reports for the page.
        page->setObjectName(p.panel);
        auto *grid = new QGridLayout(page);
        int i = 0;
        for (const QString &entry : p.buttons) {
            const Command *c = findCommand(commandOf(entry));
            auto *b = new QPushButton(captionOf(entry), page);
            b->setMinimumSize(150, 56);
            // A button is enabled only when its command exists and is available. A command that
            // exists but is unavailable gets the tooltip; an unknown one is just disabled.
            b->setEnabled(c && isAvailable(*c));
            if (c && !b->isEnabled())
                b->setToolTip(QStringLiteral("本功能尚未安装"));
            // Despite its name, caption holds the command part of the entry, which is what
            // runCommand() looks up.
            const QString caption = commandOf(entry);
            connect(b, &QPushButton::clicked, this, [this, caption] { runCommand(caption, true); });
            // Three buttons per row: the fifth button, i = 4, goes to row 1, column 1.
            grid->addWidget(b, i / 3, i % 3);
            ++i;
        }
        // A stretch below the last row keeps the buttons at the top of the page.
        grid->setRowStretch(grid->rowCount(), 1);
        m_panelIndex.insert(p.section, m_stack->addWidget(page));
        auto *sb = new QPushButton(p.section, left);
        sb->setFixedSize(120, 46);
        // Each section button captures its own caption by value.
        connect(sb, &QPushButton::clicked, this, [this, s = p.section] { showSection(s); });
        lv->addWidget(sb, 0, Qt::AlignHCenter);
    }
    auto *quit = new QPushButton(QStringLiteral("退出系统"), left);
    quit->setFixedSize(120, 46);
    // close() goes through closeEvent(), so the same confirmation and exit backup apply.
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    lv->addWidget(quit, 0, Qt::AlignHCenter);
    lv->addStretch(1);
    h->addWidget(left);
    h->addWidget(right, 1);
    return area;
}

QWidget *TMainForm::buildFindBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(8, 4, 8, 4);
    auto *label = new QLabel(QStringLiteral("查找："), bar);
    // Results are opened through openFound(), and the box is handed isAvailable() to judge
    // commands.
    m_find = new FindEverywhereBox(bar, [this](const FoundItem &f) { openFound(f); },
                                   [](const Command &c) { return isAvailable(c); });
    m_find->setMaximumWidth(420);
    label->setBuddy(m_find);
    h->addStretch(1);
    h->addWidget(label);
    h->addWidget(m_find, 1);
    auto *focusFind = new QAction(this);
    // Ctrl+K works anywhere in the window: it moves focus to the box and selects its text for a
    // new search.
    focusFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    focusFind->setShortcutContext(Qt::WindowShortcut);
    addAction(focusFind);
    connect(focusFind, &QAction::triggered, this, [this] {
        m_find->setFocus(Qt::ShortcutFocusReason);
        m_find->selectAll();
    });
    return bar;
}

void TMainForm::buildMenus()
{
    for (const MenuLayout &m : mainMenu()) {
        QMenu *menu = menuBar()->addMenu(m.title);
        for (const QString &item : m.items) {
            // "|" entries become separators.
            if (item == QLatin1String("|")) { menu->addSeparator(); continue; }
            const Command *c = findCommand(item);
            QAction *a = menu->addAction(item);
            a->setEnabled(c && isAvailable(*c));
            // Menu items run with fromButton false, so a denied backup shows the command's own
            // message or the default.
            connect(a, &QAction::triggered, this, [this, item] { runCommand(item, false); });
        }
    }
    m_popup = new QMenu(this);
    for (const PopupItem &p : popupMenu()) {
        // An empty caption marks a separator.
        if (p.caption.isEmpty()) { m_popup->addSeparator(); continue; }
        QAction *a = m_popup->addAction(p.caption);
        a->setShortcut(p.shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        const Command *c = findCommand(p.command);
        a->setEnabled(c && isAvailable(*c));
        addAction(a);   // the shortcut works while the main window is active
        connect(a, &QAction::triggered, this, [this, cmd = p.command] { runCommand(cmd, false); });
    }
}

void TMainForm::buildStatusBar()
{
    // Seven panels: captions at 0, 2 and 4, operator code at 1, name at 3, clock at 5, and the
    // version title at 6, which alone stretches. Panels 1, 3 and 5 are sunken because they hold
    // values; 1 and 3 show placeholder text until showOperator().
    const int widths[] = {80, 70, 80, 70, 70, 100, 50};
    const QStringList texts = {QStringLiteral("操作员编号"), QStringLiteral("000000"), QStringLiteral("操作员姓名"),
                               QStringLiteral("管理员"), QStringLiteral("现在时间"), QString(),
                               QStringLiteral("骏程汽车维修管理系统 6.01版")};
    for (int i = 0; i < 7; ++i) {
        auto *l = new QLabel(texts[i], this);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(widths[i]);
        if (i == 1 || i == 3 || i == 5)
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 6) statusBar()->addWidget(l, 1); else statusBar()->addWidget(l);
        m_panels << l;
    }
    statusBar()->setStyleSheet(QStringLiteral("QStatusBar QLabel { color: blue; }"));
}

void TMainForm::tick()
{
    // Panel 5 is the clock, refreshed every second by m_clock.
    m_panels[5]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void TMainForm::showSection(const QString &sectionCaption)
{
    // An unknown caption falls back to the home page.
    m_stack->setCurrentIndex(m_panelIndex.value(sectionCaption, 0));
}

QString TMainForm::currentPanel() const
{
    return m_stack->currentWidget()->objectName();
}

void TMainForm::setBanner(const QString &text) { m_banner->setText(text); }
QString TMainForm::bannerText() const { return m_banner->text(); }
// An index outside the panels gives an empty string instead of touching the list.
QString TMainForm::statusPanelText(int panel) const { return m_panels.value(panel) ? m_panels[panel]->text() : QString(); }

void TMainForm::showOperator()
{
    // The code written here is what passesGate() later reads.
    m_panels[1]->setText(currentOperator().code);
    m_panels[3]->setText(currentOperator().name);
    // Logged in: the home page can read the day's figures now.
    if (m_home)
        m_home->refresh();
}

bool TMainForm::isAvailable(const Command &c)
{
    // Form commands need a registered form key; every other action counts as available.
    switch (c.action) {
    case CommandAction::OpenForm:
    case CommandAction::SuperUserForm:
        return !commandFormKey(c).isEmpty();
    default:
        return true;
    }
}

bool TMainForm::runCommand(const QString &caption, bool fromButton)
{
    const Command *c = findCommand(caption);
    if (!c)
        c = commandForFunction(caption);   // launchers and tests may name the function instead
    // An unknown or unavailable command fails silently, while passesGate() shows any denial
    // itself.
    if (!c || !isAvailable(*c))
        return false;
    if (!passesGate(*c, fromButton))
        return false;
    switch (c->action) {
    // Actions without a form finish here and report success.
    case CommandAction::Backup: backupOnDemand(); return true;
    case CommandAction::UserGuide: openGuide(); return true;
    case CommandAction::Calculator: startCalculator(); return true;
    case CommandAction::About:
    case CommandAction::OpenForm:
    case CommandAction::SuperUserForm: break;
    }
    QDialog *form = nullptr;
    if (c->action == CommandAction::About) {
        // Deleted when closed; the command's caption is passed as the "command" property.
        form = new TAbortSoftForm(this);
        form->setProperty("command", c->caption);
        form->setAttribute(Qt::WA_DeleteOnClose, true);
    } else {
        form = createCommandForm(*c, this);
    }
    // A form command whose form cannot be created returns false.
    if (!form)
        return false;
    launch(form);
    return true;
}

bool TMainForm::passesGate(const Command &c, bool fromButton)
{
    // The gate reads the operator code from status panel 1, trimmed.
    const QString code = m_panels[1]->text().trimmed();
    // The super-user form is allowed only to the super-user code; no right is looked up.
    if (c.action == CommandAction::SuperUserForm) {
        if (code != store::kSuperUserCode) {
            Messages::warning(this, kShortDenial);
            return false;
        }
    } else if (!c.function.isEmpty()) {
        // A command that names no function needs no right and passes.
        bool granted = false;
        // A failed service call denies without a message from this method.
        if (!callService(this, [&] { granted = isGranted(database(), code, c.function); }))
            return false;
        if (!granted) {
            QString denial = c.denial.isEmpty() ? kDefaultDenial : c.denial;
            // A backup denied from a section button gets its own message; from a menu or shortcut,
            // the command's denial or the default is shown.
            if (c.action == CommandAction::Backup && fromButton)
                denial = kBackupDenialButton;
            Messages::warning(this, denial);
            return false;
        }
    }
    return true;
}

void TMainForm::launch(QDialog *form)
{
    // m_launcher, when set, takes the form instead of it being run modally.
    if (m_launcher)
        m_launcher(form);
    else
        runModal(form);
}

bool TMainForm::openFound(const FoundItem &found)
{
    // Command results open like a menu item. Every other kind names a command whose gate must pass
    // before its form opens with the found key.
    if (found.kind == FoundKind::Command)
        return runCommand(found.key);
    const Command *c = findCommand(found.command);
    if (!c || !isAvailable(*c) || !passesGate(*c, false))
        return false;
    QDialog *form = nullptr;
    // The key reaches the form through a method called by name via Qt's meta-object system, so the
    // form class must declare it as a slot or invokable taking one QString: showNote for notes,
    // queryPlate for customers, showGoods otherwise.
    const char *show = "showNote";
    if (found.kind == FoundKind::Note) {
        form = createForm(found.form, this);
        if (form)
            form->setAttribute(Qt::WA_DeleteOnClose, true);
    } else {
        form = createCommandForm(*c, this);
        show = found.kind == FoundKind::Customer ? "queryPlate" : "showGoods";
    }
    if (!form)
        return false;
    QMetaObject::invokeMethod(form, show, Q_ARG(QString, found.key));
    launch(form);
    return true;
}

void TMainForm::applySystemSettings(const SystemSettings &s)
{
    // Only the backup fields are copied; other settings stay as given to the constructor.
    m_settings.backupFolder = s.backupFolder;
    m_settings.autoBackup = s.autoBackup;
    m_settings.backupPolicy = s.backupPolicy;
    // The new settings reach automatic backup only if such an object is a child of this window.
    if (auto *backups = findChild<AutoBackup *>())
        backups->setSettings(m_settings);
}

void TMainForm::backupOnDemand()
{
    // Years of a shop take minutes to copy: the window keeps painting and shows how far.
    const QString failure = takeBackupBeside(this, QStringLiteral("正在备份数据库,请稍候..."), m_settings,
                                             store::BackupKind::OnDemand);
    if (!failure.isEmpty()) {
        Messages::error(this, failure);   // says what failed and that no file was left
        return;
    }
    // Journalled only once the backup is written.
    callService(this, [] { store::writeJournal(database(), QStringLiteral("进行数据库备份."), currentOperator().name); });
    // Shown only after a backup that succeeded.
    Messages::info(this, QStringLiteral("数据备份完毕!请将该数据备份文件拷到备份目录!"));
}

void TMainForm::openGuide()
{
    const QString guide = findDataFile(QStringLiteral("Help/使用说明.html"));
    // m_desktop, when set, receives the path instead of the desktop opening it.
    if (m_desktop) { m_desktop(guide); return; }
    QDesktopServices::openUrl(QUrl::fromLocalFile(guide));
}

void TMainForm::startCalculator()
{
    // The first of these calculators found on PATH, in this order, is started; if none is found,
    // nothing happens.
    for (const char *name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (exe.isEmpty()) continue;
        if (m_desktop) { m_desktop(exe); return; }
        QProcess::startDetached(exe, {});
        return;
    }
}

bool TMainForm::confirmExit()
{
    if (!Messages::question(this, QStringLiteral("按下“是” 将会退出系统,按“否”返回系统!"), QStringLiteral("系统提示"),
                            QMessageBox::Warning))
        return false;
    // Without an open database there is nothing to back up, and exit goes ahead directly.
    if (hasDatabase()) {
        // Years of a shop take minutes to copy: a window says so meanwhile.
        const QString failure = takeBackupBeside(this, QStringLiteral("正在备份数据库,完成后系统将自动退出,请稍候..."),
                                                 m_settings, store::BackupKind::OnExit);
        // The program still ends; the user learns that today's exit backup is missing.
        if (!failure.isEmpty())
            Messages::error(this, QStringLiteral("退出备份失败: %1").arg(failure));
    }
    return true;
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Once confirmed, later close events pass without asking again or taking another backup.
    if (m_exitConfirmed || confirmExit()) {
        m_exitConfirmed = true;
        event->accept();
    } else {
        event->ignore();
    }
}

void TMainForm::contextMenuEvent(QContextMenuEvent *event)
{
    // exec() blocks until the menu closes and places it at the cursor's screen position.
    m_popup->exec(event->globalPos());
}

} // namespace shell
