/*
 * Lists the customers with a due date in a chosen period and exports them to a spreadsheet or a
 * CSV file. runQuery asks callList for the entries between the two date boxes, turns them into
 * text rows with callListRows and refills the item model the grid shows. callListTitles gives the
 * headings for both the grid and the CSV file. exportCsv writes the model's text back out, so a
 * file holds the rows of the last successful query. The constructor sets the current month, which
 * runs the first query.
 */
#include "customers/forms/calllistform.h"
#include "customers/calllist.h"

#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/gridexport.h"
#include "shell/common/savepath.h"
#include "shell/core/csvtext.h"
#include "shell/common/messages.h"
#include "shell/common/servicecall.h"
#include "shell/core/shopsettings.h"

#include "store/ownerfiles.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardItemModel>

namespace customers {

namespace {
// Shown both by the spreadsheet export when it has nothing to export and by exportCsv on an empty
// model.
const QString kNothing = QStringLiteral("所选期间没有到期的客户,请重新选择期间!");
}

TCallListForm::TCallListForm(QWidget *parent) : QueryForm(parent, QStringLiteral("客户通话名单"), {760, 440})
{
    makePeriod(0, shell::PeriodReach::Whole);   // customers falling due: 本月 is the whole month
    addBoxLine(period(QStringLiteral("到期日期从："), QStringLiteral("到：")))->addStretch();

    m_rows = new QStandardItemModel(this);
    m_rows->setHorizontalHeaderLabels(callListTitles());
    addGrid({})->setModel(m_rows);

    addQueryButton(QStringLiteral("按下本按钮将列出所选期间到期的客户!"));
    addExportButton({kNothing}, QStringLiteral("按下本按钮将通话名单导出至EXCEL中!"), QStringLiteral("导出EXCEL"));
    QPushButton *csv = addButton(QStringLiteral("导出CSV"),
                                 QStringLiteral("按下本按钮将通话名单导出为电话或短信平台可导入的CSV文件!"));
    addExitButton();
    connect(csv, &QPushButton::clicked, this, [this] { exportCsv(); });

    const QDate today = QDate::currentDate();
    // Runs from the first to the last day of this month; daysInMonth gives 28 to 31, so in a
    // leap-year February the period ends on the 29th.
    setPeriod(QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth()));
}

void TCallListForm::setPeriod(const QDate &from, const QDate &to)
{
    fromBox()->setDate(from);
    toBox()->setDate(to);
    // Every call runs the query, so afterwards the dates and the list shown agree.
    runQuery();
}

bool TCallListForm::runQuery()
{
    // The dates as shown: an emptied box finds nobody.
    QList<CallListEntry> entries;
    if (!shell::callService(this, [&] {
            entries = callList(shell::database(), fromBox()->date(), toBox()->date(), shell::serviceIntervalKm());
        }))
        return false;
    // The old rows are removed only after callList succeeded, so a failed call keeps the previous
    // list on screen.
    m_rows->removeRows(0, m_rows->rowCount());
    for (const QStringList &row : callListRows(entries)) {
        QList<QStandardItem *> items;
        for (const QString &text : row)
            items << new QStandardItem(text);
        m_rows->appendRow(items);
    }
    grid()->setModel(m_rows);
    // The count is of the entries callList returned.
    showStatus(QStringLiteral("共%1位客户到期。").arg(entries.size()));
    return true;
}

QString TCallListForm::exportCsv(const QString &target)
{
    // An empty model means either the last query found nobody or no query has succeeded yet.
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
    // With no path given, a save dialog asks, proposing a name built from both box dates as
    // yyyyMMdd; cancelling returns empty with no message.
    if (path.isEmpty()) {
        path = shell::askSavePath(this, QStringLiteral("导出CSV"),
                                  QStringLiteral("客户通话名单%1-%2.csv")
                                      .arg(fromBox()->date().toString(QStringLiteral("yyyyMMdd")),
                                           toBox()->date().toString(QStringLiteral("yyyyMMdd"))),
                                  {QStringLiteral("CSV 文件 (*.csv)")});
        if (path.isEmpty())
            return {};
    }
    // Written whole or not at all: a phone service must not import half a list.
    QSaveFile file(path);
    bool opened = false;
    {
        // The guard lives only around open, the step that creates the file.
        store::OwnerOnlyFiles ownerOnly;   // names and phones of the shop's customers
        opened = file.open(QIODevice::WriteOnly);
    }
    // The short-circuit order means nothing is written if open failed, and commit runs only after
    // a full write. errorString reports whichever step failed.
    if (!opened || file.write(shell::csvBytes(callListTitles(), rows)) < 0 || !file.commit()) {
        shell::Messages::error(this, QStringLiteral("通话名单导出失败:%1").arg(file.errorString()));
        return {};
    }
    // The path is shown with the platform's own separators.
    shell::Messages::info(this, QStringLiteral("通话名单已导出至:%1").arg(QDir::toNativeSeparators(path)));
    return path;
}

} // namespace customers
