#pragma once
// "系统数据初始化" (command "系统初始化", the super-user's only): sets the company data of
// the head office and starts the system afresh ("系统初始化"), or empties chosen groups of
// tables ("清除数据"). Each action asks first and takes a backup before it deletes
// anything; opening and closing the form changes nothing. The form stays open after
// either action.

#include "admin/init/initservice.h"
#include "shell/common/formframe.h"

#include <QMap>

class QCheckBox;
class QLineEdit;
class QProgressBar;

namespace admin {

class TInitsystemForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TInitsystemForm(QWidget *parent);

    void initialise();   // "系统初始化"
    void clear();        // "清除数据"

    // Where the backups go: the main window's backup folder, else the settings' one.
    QString backupFolder() const { return m_backupFolder; }
    void setBackupFolder(const QString &folder) { m_backupFolder = folder; }

private:
    CompanyInfo boxes() const;
    QList<ClearGroup> chosenGroups() const;

    QLineEdit *m_name;
    QLineEdit *m_address;
    QLineEdit *m_phone;
    QLineEdit *m_fax;
    QLineEdit *m_contact;
    QLineEdit *m_platePrefix;
    QMap<ClearGroup, QCheckBox *> m_groups;
    QProgressBar *m_busy;
    QString m_backupFolder;
};

} // namespace admin
