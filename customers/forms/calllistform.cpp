#include "customers/forms/calllistform.h"
#include "customers/calllist.h"

#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/gridexport.h"
#include "shell/common/messages.h"
#include "shell/common/servicecall.h"
#include "shell/core/shopsettings.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include "store/ownerfiles.h"
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace customers {

namespace {
const QString kNothing = QStringLiteral("所选期间没有到期的客户,请重新选择期间!");
}

TCallListForm::TCallListForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("客户通话名单"))
{
    resize(760, 440);
    auto *layout = new QVBoxLayout(body());
    auto *period = new QHBoxLayout;
    layout->addLayout(period);
    m_from = new shell::DateBox(shell::DateBox::From, 0, body());
    m_to = new shell::DateBox(shell::DateBox::To, 0, body());
    auto *fromLabel = new QLabel(QStringLiteral("到期日期从："), body());
    fromLabel->setBuddy(m_from);
    auto *toLabel = new QLabel(QStringLiteral("到："), body());
    toLabel->setBuddy(m_to);
    period->addWidget(fromLabel);
    period->addWidget(m_from);
    period->addWidget(toLabel);
    period->addWidget(m_to);
    period->addStretch();

    m_rows = new QStandardItemModel(this);
    m_rows->setHorizontalHeaderLabels(callListTitles());
    m_grid = new shell::DataGrid(body());
    layout->addWidget(m_grid);
    m_grid->setModel(m_rows);

    QPushButton *query = addButton(QStringLiteral("查询"), QStringLiteral("按下本按钮将列出所选期间到期的客户!"));
    QPushButton *excel = addButton(QStringLiteral("导出EXCEL"), QStringLiteral("按下本按钮将通话名单导出至EXCEL中!"));
    QPushButton *csv = addButton(QStringLiteral("导出CSV"),
                                 QStringLiteral("按下本按钮将通话名单导出为电话或短信平台可导入的CSV文件!"));
    addExitButton();
    connect(query, &QPushButton::clicked, this, &TCallListForm::runQuery);
    connect(excel, &QPushButton::clicked, this, [this] { shell::exportGrid(m_grid, {kNothing}); });
    connect(csv, &QPushButton::clicked, this, [this] { exportCsv(); });

    const QDate today = QDate::currentDate();
    setPeriod(QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth()));
}

void TCallListForm::setPeriod(const QDate &from, const QDate &to)
{
    m_from->setDate(from);
    m_to->setDate(to);
    runQuery();
}

void TCallListForm::runQuery()
{
    QList<CallListEntry> entries;
    if (!shell::callService(this, [&] {
            entries = callList(shell::database(), m_from->date(), m_to->date(), shell::serviceIntervalKm());
        }))
        return;
    m_rows->removeRows(0, m_rows->rowCount());
    for (const QStringList &row : callListRows(entries)) {
        QList<QStandardItem *> items;
        for (const QString &text : row)
            items << new QStandardItem(text);
        m_rows->appendRow(items);
    }
    m_grid->setModel(m_rows);
    showStatus(QStringLiteral("共%1位客户到期。").arg(entries.size()));
}

QString TCallListForm::exportCsv(const QString &target)
{
    if (m_rows->rowCount() == 0) {
        shell::Messages::info(this, kNothing);
        return {};
    }
    QList<QStringList> rows;
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m_rows->columnCount(); ++c)
            row << m_rows->item(r, c)->text();
        rows << row;
    }
    QString path = target;
    if (path.isEmpty()) {
        QDir().mkpath(shell::exportFolder());
        path = QDir(shell::exportFolder())
                   .filePath(QStringLiteral("客户通话名单%1-%2.csv")
                                 .arg(m_from->date().toString(QStringLiteral("yyyyMMdd")),
                                      m_to->date().toString(QStringLiteral("yyyyMMdd"))));
    }
    // Written whole or not at all: a phone service must not import half a list.
    QSaveFile file(path);
    bool opened = false;
    {
        store::OwnerOnlyFiles ownerOnly;   // names and phones of the shop's customers
        opened = file.open(QIODevice::WriteOnly);
    }
    if (!opened || file.write(csvBytes(callListTitles(), rows)) < 0 || !file.commit()) {
        shell::Messages::error(this, QStringLiteral("通话名单导出失败:%1").arg(file.errorString()));
        return {};
    }
    shell::Messages::info(this, QStringLiteral("通话名单已导出至:%1").arg(QDir::toNativeSeparators(path)));
    return path;
}

} // namespace customers
