/*
 * A settings form for this workstation. The constructor fills its boxes once from
 * shell::loadSystemSettings, and nothing reloads them later. "保存" builds a fresh
 * shell::SystemSettings from the boxes and refuses it unless both folders can be created and
 * written. If they can, it writes the settings file and then the ticket printer, sets the print
 * archive folder and hands the settings to every open main window. "打开备份目录" applies the same
 * folder check to what the box holds now, then calls m_openFolder, which tests may replace.
 */
#include "admin/settings/forms/systemsettingsform.h"
#include "print/archive.h"

#include "shell/common/boxrows.h"
#include "shell/common/messages.h"
#include "shell/mainwindow.h"
#include "shell/core/shopsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QUrl>

namespace admin {

namespace {
// A whole path (never one relative to wherever the program was started) to a folder that
// exists (made when missing) and takes a new file.
bool folderTakesFiles(const QString &folder)
{
    // Refuses a blank text and a relative path before mkpath runs, so only a whole path is ever
    // created; mkpath also makes missing parents, so checking a folder may leave it behind on
    // disk.
    if (folder.trimmed().isEmpty() || !QDir::isAbsolutePath(folder) || !QDir().mkpath(folder))
        return false;
    // Writability is checked after mkpath, so a folder made just now counts when it accepts files.
    return QFileInfo(folder).isWritable();
}
} // namespace

// By default a folder opens through the desktop's file manager; setFolderOpener replaces this so
// nothing opens during tests.
TSystemSettingsForm::TSystemSettingsForm(QWidget *parent)
    : FunctionForm(parent, QStringLiteral("系统设置")), m_ticket(body(), print::ticketPrinter()),
      m_openFolder([](const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); })
{
    resize(560, 440);
    // Read once; the boxes start from these values and save() builds a new SystemSettings from the
    // boxes alone.
    const shell::SystemSettings s = shell::loadSystemSettings();
    auto *grid = new QGridLayout(body());
    m_backupFolder = folderRow(QStringLiteral("备份目录"), s.backupFolder);
    m_autoBackup = new QCheckBox(QStringLiteral("每天自动备份"), body());
    m_autoBackup->setChecked(s.autoBackup);
    m_backupTime = new QTimeEdit(s.backupPolicy.at, body());
    m_backupTime->setDisplayFormat(QStringLiteral("HH:mm"));
    m_daily = new QSpinBox(body());
    // At least one day of backups is kept, while the monthly count may be zero; QSpinBox clamps a
    // stored value outside these ranges to the nearest end.
    m_daily->setRange(1, 3650);
    m_daily->setValue(s.backupPolicy.daily);
    m_monthly = new QSpinBox(body());
    m_monthly->setRange(0, 1200);
    m_monthly->setValue(s.backupPolicy.monthly);
    m_archiveFolder = folderRow(QStringLiteral("打印存档目录"), s.archiveFolder);
    m_intervalKm = new QSpinBox(body());
    // Arrows move in steps of 500 between 500 and 100000 kilometres, but a typed value between the
    // steps is still accepted.
    m_intervalKm->setRange(500, 100000);
    m_intervalKm->setSingleStep(500);
    m_intervalKm->setValue(s.serviceIntervalKm);
    // A folder box sits in a row with its "选择..." button: the row is placed, the label's buddy is the box.
    shell::addBoxRows(grid, {{QStringLiteral("备份目录"), m_backupFolder, m_backupFolder->parentWidget()},
                             {QStringLiteral("自动备份"), m_autoBackup},
                             {QStringLiteral("自动备份时间"), m_backupTime},
                             {QStringLiteral("保留最近几天的备份"), m_daily},
                             {QStringLiteral("另保留最近几个月(每月一份)"), m_monthly},
                             {QStringLiteral("打印存档目录"), m_archiveFolder, m_archiveFolder->parentWidget()},
                             {QStringLiteral("保养提醒里程间隔(公里)"), m_intervalKm},
                             {QStringLiteral("小票打印机"), m_ticket.printer},
                             {QStringLiteral("小票纸张"), m_ticket.paper}});
    // The row below the nine rows takes the spare height, so the rows stay packed at the top.
    grid->setRowStretch(9, 1);
    setHint(m_backupFolder, QStringLiteral("备份最好放在另一块磁盘、U盘或网络目录上,电脑坏了备份还在"));
    setHint(m_daily, QStringLiteral("自动备份、退出备份和手工备份都按这个天数和月数保留"));

    QPushButton *open = addButton(QStringLiteral("打开备份目录"), QStringLiteral("按下本按钮将打开备份目录!"));
    connect(open, &QPushButton::clicked, this, &TSystemSettingsForm::openBackupFolder);
    QPushButton *saveButton = addButton(QStringLiteral("保存"), QStringLiteral("按下本按钮将保存系统设置!"));
    saveButton->setDefault(true);   // not "打开备份目录", the first button of the row
    connect(saveButton, &QPushButton::clicked, this, &TSystemSettingsForm::save);
    addExitButton(QStringLiteral("按下本按钮将退出系统设置!"));
    // Enter walks the boxes in this order and ends on the save button.
    setEnterChain({m_backupFolder, m_autoBackup, m_backupTime, m_daily, m_monthly, m_archiveFolder, m_intervalKm,
                   m_ticket.printer, m_ticket.paper},
                  saveButton);
}

// A folder box with its "选择..." button; the label's buddy is the box.
QLineEdit *TSystemSettingsForm::folderRow(const QString &caption, const QString &value)
{
    // The row widget is what the grid places; its parentWidget() is handed to addBoxRows as the
    // placed widget.
    auto *row = new QWidget(body());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *box = new QLineEdit(value, row);
    box->setAccessibleName(caption);
    auto *pick = new QPushButton(QStringLiteral("选择..."), row);
    pick->setAutoDefault(false);   // Enter moves along the boxes; it never opens a file dialog
    layout->addWidget(box, 1);
    layout->addWidget(pick);
    // The dialog opens at the box's current text; a cancelled dialog returns an empty path and
    // leaves the box unchanged.
    connect(pick, &QPushButton::clicked, this, [this, box, caption] {
        const QString chosen = QFileDialog::getExistingDirectory(this, caption, box->text());
        if (!chosen.isEmpty())
            box->setText(QDir::toNativeSeparators(chosen));
    });
    return box;
}

void TSystemSettingsForm::openBackupFolder()
{
    // Opens what the box holds now, even when it differs from the saved setting.
    const QString folder = m_backupFolder->text().trimmed();
    if (!folderTakesFiles(folder)) {
        shell::Messages::warning(this, QStringLiteral("备份目录 %1 无法打开或写入,请重新选择!").arg(folder));
        return;
    }
    // Reached only after the folder passed folderTakesFiles, so it exists by now.
    m_openFolder(folder);
}

void TSystemSettingsForm::save()
{
    shell::SystemSettings s;
    // cleanPath drops doubled separators and "." parts, e.g. "/data//backup/./" becomes
    // "/data/backup"; a blank box stays empty and is refused below.
    s.backupFolder = QDir::cleanPath(m_backupFolder->text().trimmed());
    s.archiveFolder = QDir::cleanPath(m_archiveFolder->text().trimmed());
    // The backup folder is checked before the archive folder; the first one that fails gets focus,
    // and nothing at all is written.
    for (const auto &[folder, box] : {std::pair{s.backupFolder, m_backupFolder}, std::pair{s.archiveFolder, m_archiveFolder}}) {
        if (!folderTakesFiles(folder)) {
            shell::Messages::warning(this, QStringLiteral("目录 %1 无法建立或写入,请选择一个完整的目录路径!").arg(folder));
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    s.autoBackup = m_autoBackup->isChecked();
    s.backupPolicy.at = m_backupTime->time();
    s.backupPolicy.daily = m_daily->value();
    s.backupPolicy.monthly = m_monthly->value();
    s.serviceIntervalKm = m_intervalKm->value();
    // An empty result means the file was not written; the printer, the archive folder and the
    // windows are then left as they were.
    const QString file = shell::saveSystemSettings(s);
    if (file.isEmpty()) {
        shell::Messages::error(this, QStringLiteral("无法写入设置文件 %1").arg(shell::userSettingsFile()));
        return;
    }
    // When the printer cannot be saved, the function stops here: the settings file written above
    // stays, but the archive folder and the windows are not updated.
    if (!print::saveTicketPrinter(this, m_ticket.chosen()))
        return;
    print::setArchiveFolder(s.archiveFolder);
    // Every open main window gets the new values at once, so nothing needs a restart.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<shell::TMainForm *>(w))
            window->applySystemSettings(s);
    showStatus(QStringLiteral("系统设置保存成功！"));
    shell::Messages::info(this, QStringLiteral("系统设置已保存到 %1").arg(file));
}

} // namespace admin
