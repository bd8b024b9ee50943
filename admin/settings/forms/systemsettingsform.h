#pragma once
// "系统设置": what the super-user sets for this workstation beyond the connection: where
// backups go (a USB disk or a network folder), when the daily one is taken and how many
// are kept, where printed notes are archived, the mileage between two services, and the
// ticket printer of the car-care counter with its paper. The
// values are written into the settings file the program reads, and take effect at once.

#include "print/forms/ticketprinter.h"
#include "shell/common/formframe.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTimeEdit;

namespace admin {

class TSystemSettingsForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TSystemSettingsForm(QWidget *parent);

    void save();                // "保存"
    void openBackupFolder();    // "打开备份目录"

    // Tests replace how a folder is opened on the desktop.
    void setFolderOpener(std::function<void(const QString &)> opener) { m_openFolder = std::move(opener); }

private:
    QLineEdit *folderRow(const QString &caption, const QString &value);

    QLineEdit *m_backupFolder;
    QCheckBox *m_autoBackup;
    QTimeEdit *m_backupTime;
    QSpinBox *m_daily;
    QSpinBox *m_monthly;
    QLineEdit *m_archiveFolder;
    QSpinBox *m_intervalKm;
    print::TicketPrinterBoxes m_ticket;
    std::function<void(const QString &)> m_openFolder;
};

} // namespace admin
