#pragma once
#include "shell/core/commandtable.h"
#include "shell/core/settings.h"
#include "shell/core/shopsettings.h"

#include <QMainWindow>
#include <functional>

class QDialog;
class QLabel;
class QStackedWidget;
class QTimer;

namespace shell {

class HomePage;
class FindEverywhereBox;
struct FoundItem;

// The main window: banner, section buttons and panels, main menu, pop-up menu, the
// status bar with the operator and the clock. Every command passes the permission gate.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(const WorkstationSettings &settings, QWidget *parent = nullptr);

    // Shows the section panel of this section button caption ("P0" at creation).
    void showSection(const QString &sectionCaption);
    QString currentPanel() const;
    void setBanner(const QString &text);
    QString bannerText() const;
    // Copies the operator context into status panels 1 and 3, and refreshes the home page.
    void showOperator();
    QString statusPanelText(int panel) const;
    // The workstation's settings the window was started with (the backup folder, ...).
    const WorkstationSettings &settings() const { return m_settings; }
    // "系统设置" saved: the next backup (on demand, at exit, the daily one) follows them.
    void applySystemSettings(const SystemSettings &settings);

    // Runs a command by caption (or by the function name it is granted under) as a menu item (fromButton: as a panel button, which
    // for "数据备份" has its own denial text). False when refused or not available.
    bool runCommand(const QString &caption, bool fromButton = false);
    // Whether the command can be run in this build (its form is registered).
    static bool isAvailable(const Command &command);

    // Tests replace how an opened form is shown (default: modal exec, then deleted).
    void setFormLauncher(std::function<void(QDialog *)> launcher) { m_launcher = std::move(launcher); }
    // Tests replace how the user guide and the calculator are started.
    void setDesktopLauncher(std::function<bool(const QString &what)> launcher) { m_desktop = std::move(launcher); }

    // The exit question and backup; true when the window may close.
    bool confirmExit();

    // The search box over the work area (Ctrl+K puts the focus there).
    FindEverywhereBox *findBox() const { return m_find; }
    // Opens what the search box found: a command as its menu item, a customer in the
    // customer query, a goods in the goods query, a note in its display, each after the gate
    // of the command that shows it. False when refused or not available.
    bool openFound(const FoundItem &found);

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildMenus();
    QWidget *buildSections();
    void buildStatusBar();
    QWidget *buildFindBar(QWidget *parent);
    // The permission gate of a command for the operator of status panel 1; shows the denial.
    bool passesGate(const Command &command, bool fromButton);
    void launch(QDialog *form);
    void tick();
    void backupOnDemand();
    void openGuide();
    void startCalculator();

    WorkstationSettings m_settings;
    QLabel *m_banner = nullptr;
    QStackedWidget *m_stack = nullptr;
    HomePage *m_home = nullptr;             // page P0 when the program registered one
    QHash<QString, int> m_panelIndex;       // section caption -> stack page
    QList<QLabel *> m_panels;               // status-bar panels 0..6
    QTimer *m_clock = nullptr;
    QMenu *m_popup = nullptr;
    FindEverywhereBox *m_find = nullptr;
    std::function<void(QDialog *)> m_launcher;
    std::function<bool(const QString &)> m_desktop;
    bool m_exitConfirmed = false;
};

} // namespace shell
