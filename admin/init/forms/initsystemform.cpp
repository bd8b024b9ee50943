/*
 * Builds the initialisation form: six boxes bound to the head-office columns of 部门信息, one check
 * box per clearing group, a hidden busy bar and two action buttons. At construction the boxes are
 * filled from the head-office row. "系统初始化" sends their contents to initialiseSystem, and "清除数据"
 * sends the checked groups to clearData. Each call runs through callService, so a refusal is
 * reported to the user rather than escaping. The backup folder is fixed when the form is built and
 * can be replaced with setBackupFolder.
 */
#include "admin/init/forms/initsystemform.h"
#include "store/ruleerror.h"

#include "shell/common/database.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"
#include "shell/mainwindow.h"
#include "shell/core/settings.h"
#include "shell/common/boxrows.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

namespace {

const QString kDepartmentTable = QStringLiteral("部门信息");
const QString kHint = QStringLiteral("系统初始化功能将设置公司名称、车牌字头和清空所有数据！");
// This limit comes on top of the column binding, so the contact box takes at most 12 GBK bytes,
// for example six two-byte Chinese characters.
constexpr int kContactBytes = 12;   // the form's own limit, narrower than the column

// Walks up the parents to the first main window and takes its backup folder. With no main window
// above the form, it falls back to the saved settings.
QString configuredBackupFolder(QWidget *form)
{
    for (QWidget *w = form->parentWidget(); w; w = w->parentWidget())
        if (auto *main = qobject_cast<shell::TMainForm *>(w))
            return main->settings().backupFolder;
    return shell::loadSettings().backupFolder;
}

// The wait cursor and the busy bar while the backup and the deletions run.
class Busy {
public:
    // Events other than user input are processed once, so the bar and the wait cursor are painted
    // before the blocking work starts; no clicks reach the form meanwhile.
    explicit Busy(QProgressBar *bar) : m_bar(bar)
    {
        m_bar->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The destructor also runs when the service throws, so a refused or failed action never leaves
    // the wait cursor or the bar showing.
    ~Busy()
    {
        QApplication::restoreOverrideCursor();
        m_bar->hide();
    }

private:
    QProgressBar *m_bar;
};

} // namespace

TInitsystemForm::TInitsystemForm(QWidget *parent)
    : FunctionForm(parent, QStringLiteral("系统数据初始化")), m_backupFolder(configuredBackupFolder(this))
{
    resize(640, 400);
    auto *layout = new QVBoxLayout(body());
    auto *fields = new QGridLayout;
    layout->addLayout(fields);
    auto box = [this](const QString &column) {
        auto *edit = new QLineEdit(body());
        shell::bindToColumn(edit, kDepartmentTable, column);
        return edit;
    };
    m_name = box(QStringLiteral("部门名称"));
    m_address = box(QStringLiteral("部门地址"));
    m_phone = box(QStringLiteral("部门电话"));
    m_fax = box(QStringLiteral("部门传真"));
    m_contact = box(QStringLiteral("联系人"));
    shell::limitGbkBytes(m_contact, kContactBytes);
    m_platePrefix = box(QStringLiteral("车牌字头"));
    shell::addBoxRows(fields, {{QStringLiteral("公司名称："), m_name}, {QStringLiteral("电话号码："), m_phone},
                        {QStringLiteral("联系人："), m_contact}});
    shell::addBoxRows(fields, {{QStringLiteral("地址："), m_address}, {QStringLiteral("传真号码："), m_fax},
                        {QStringLiteral("车牌字头："), m_platePrefix}}, 0, 2);

    auto *middle = new QHBoxLayout;
    layout->addLayout(middle);
    auto *warning = new QLabel(QStringLiteral("进行此操作前请先对系统进行＂数据备份＂。本操作将删除所有的单据资料和库存，"
                                              "删除前系统会先自动备份一次数据，请记下备份文件的位置。"),
                               body());
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: #c00000;"));
    middle->addWidget(warning, 1);
    auto *options = new QGroupBox(QStringLiteral("清除选项"), body());
    auto *optionLayout = new QVBoxLayout(options);
    // Check boxes are made in group order and keyed by group, so chosenGroups can map each checked
    // box back to its group.
    for (ClearGroup g : {ClearGroup::StockRows, ClearGroup::Goods, ClearGroup::Notes, ClearGroup::Customers,
                         ClearGroup::Other}) {
        auto *check = new QCheckBox(clearGroupCaption(g), options);
        optionLayout->addWidget(check);
        m_groups.insert(g, check);
    }
    middle->addWidget(options);

    m_busy = new QProgressBar(body());
    m_busy->setRange(0, 0);   // runs without a measure while the tables are emptied
    m_busy->setAccessibleName(QStringLiteral("正在清除数据"));
    m_busy->hide();
    layout->addWidget(m_busy);
    layout->addStretch(1);

    addExitButton();
    connect(addButton(QStringLiteral("系统初始化"), kHint), &QPushButton::clicked, this, &TInitsystemForm::initialise);
    connect(addButton(QStringLiteral("清除数据"), QStringLiteral("按下本按钮将清除选定的系统数据!")), &QPushButton::clicked,
            this, &TInitsystemForm::clear);
    setStatusBarHint(kHint);
    showStatus(kHint);
    // Enter steps through the six boxes in this order, and no button waits at the end of the
    // chain.
    setEnterChain({m_name, m_address, m_phone, m_fax, m_contact, m_platePrefix}, nullptr);

    // The read runs inside callService, so a failing read is reported and leaves all six boxes
    // empty instead of aborting construction.
    shell::callService(this, [this] {
        const CompanyInfo c = companyInfo(shell::database());
        m_name->setText(c.name);
        m_address->setText(c.address);
        m_phone->setText(c.phone);
        m_fax->setText(c.fax);
        m_contact->setText(c.contact);
        m_platePrefix->setText(c.platePrefix);
    });
}

CompanyInfo TInitsystemForm::boxes() const
{
    return {m_name->text(), m_address->text(), m_phone->text(), m_fax->text(), m_contact->text(), m_platePrefix->text()};
}

QList<ClearGroup> TInitsystemForm::chosenGroups() const
{
    QList<ClearGroup> groups;
    // QMap iterates in key order, which is the enum order, so the result lists the checked groups
    // as StockRows, Goods, Notes, Customers, Other.
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
        if (it.value()->isChecked())
            groups << it.key();
    return groups;
}

void TInitsystemForm::initialise()
{
    if (!shell::Messages::confirm(this, QStringLiteral("确认要系统初始化，清空所有数据吗？"), QStringLiteral("警告信息")))
        return;
    // The boxes are read untrimmed; initialiseSystem trims what it stores, so the operator update
    // below trims again to match it.
    const CompanyInfo company = boxes();
    InitResult result;
    QString oldName;
    const bool done = shell::callService(this, [&] {
        // The old name is read before the rename, so the code below can tell whether the current
        // operator's department followed the head office.
        oldName = companyInfo(shell::database()).name;
        Busy busy(m_busy);
        result = initialiseSystem(shell::database(), company, m_backupFolder, shell::currentOperator());
    });
    // On a refusal or failure callService has already reported it, and the current operator
    // context stays untouched.
    if (!done)
        return;
    // The new plate prefix applies at once; the banner keeps the old name until the next start.
    store::OperatorContext who = shell::currentOperator();
    who.platePrefix = company.platePrefix.trimmed();
    // Example: the head office is renamed from A to B. An operator whose department reads A now
    // shows B, and any other department name is kept.
    if (who.department == oldName)
        who.department = company.name.trimmed();
    shell::setCurrentOperator(who);
    showStatus(QStringLiteral("初始化前的数据已备份到: ") + result.backupFile);
    shell::Messages::info(this, QStringLiteral("系统数据初始化成功！"), QStringLiteral("提示信息"));
}

void TInitsystemForm::clear()
{
    const QList<ClearGroup> groups = chosenGroups();
    // The choice is checked before the confirmation, so a refused choice such as 物品资料 without 库存物品
    // is reported without asking first; clearData checks it again.
    if (!shell::callService(this, [&] { checkClearChoice(groups); }))
        return;
    if (!shell::Messages::confirm(this, QStringLiteral("确认要清除选定的系统数据吗？"), QStringLiteral("警告信息")))
        return;
    InitResult result;
    const bool done = shell::callService(this, [&] {
        Busy busy(m_busy);
        result = clearData(shell::database(), groups, m_backupFolder, shell::currentOperator());
    });
    if (!done)
        return;
    // This is empty when no group was checked, because clearData then takes no backup and writes
    // only the journal entry.
    if (!result.backupFile.isEmpty())
        showStatus(QStringLiteral("清除前的数据已备份到: ") + result.backupFile);
    shell::Messages::info(this, QStringLiteral("数据清空完成!"), QStringLiteral("提示信息"));
}

} // namespace admin
