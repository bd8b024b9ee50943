/*
 * Builds the two log viewers on a shared base. The base adds the grid with its footer and the find
 * dialog, and owns the LogModel. Each subclass supplies its columns and queries and calls showLog.
 * Every query runs inside callService, so a failure is reported and the rows already shown stay.
 */
#include "admin/logs/forms/logforms.h"
#include "admin/logs/logmodel.h"

#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace admin {

// The count goes under the second column's field. columns.value(1) yields a default column when
// fewer than two are passed. The count is formatted as "#,##0", so 12345 shows as 12,345.
LogViewerForm::LogViewerForm(QWidget *parent, const QString &title, const QSize &size,
                             const QList<shell::GridColumn> &columns, const QString &footerLabel)
    : QueryForm(parent, title, size), m_countField(columns.value(1).field)
{
    addGrid({title,
             columns,
             0,
             {{columns.value(0).field, shell::FooterCell::label(footerLabel)},
              {m_countField, shell::FooterCell::value(QStringLiteral("#,##0"))}},
             /*find*/ true});
    m_model = new LogModel(shell::database(), this);
}

bool LogViewerForm::showLog(const LogQuery &query, bool counted)
{
    return shell::callService(this, [&] {
        // The count is taken before the model runs; when counting is off, an invalid QVariant goes
        // to the footer in place of a number.
        const QVariant rows = counted ? QVariant(query.count(shell::database())) : QVariant();
        m_model->run(query);
        // The model is attached on the first successful query only, and later queries rerun that
        // same model.
        if (grid()->model() != m_model)
            grid()->setModel(m_model);
        grid()->setFooterValue(m_countField, rows);
    });
}

namespace {
QList<shell::GridColumn> loginColumns()
{
    shell::GridColumn time{QStringLiteral("登录时间")}, who{QStringLiteral("操作员")};
    // The time and operator columns are centred, and the department column keeps the default
    // alignment.
    time.alignment = who.alignment = Qt::AlignCenter;
    return {time, who, {QStringLiteral("所属部门")}};
}
} // namespace

TShowLogForm::TShowLogForm(QWidget *parent)
    : LogViewerForm(parent, QStringLiteral("登录日志"), {560, 460}, loginColumns(), QStringLiteral("登录次数"))
{
    addExitButton();
    runQuery();
}

bool TShowLogForm::runQuery()
{
    return showLog(loginLogQuery());
}

TShowWorkBookForm::TShowWorkBookForm(QWidget *parent)
    : LogViewerForm(parent, QStringLiteral("操作流水清单"), {720, 480},
                    {{QStringLiteral("流水号")}, {QStringLiteral("发生时间")}, {QStringLiteral("业务内容")},
                     {QStringLiteral("操作员")}},
                    QStringLiteral("合计"))
{
    makePeriod(5);
    m_operator = new QLineEdit(body());
    shell::bindToColumn(m_operator, QStringLiteral("操作流水表"), QStringLiteral("操作员"));
    addBoxLine(period() + QList<shell::LabelledBox>{{QStringLiteral("操作员"), m_operator}})->addStretch(1);

    QPushButton *queryButton = addQueryButton(QStringLiteral("按下本按钮将查询操作流水!"));
    addExitButton();
    // Enter runs through the two date boxes and the operator box and ends on the query button.
    setEnterChain({fromBox(), toBox(), m_operator}, queryButton);
    // The whole journal at opening; only "查询" applies the dates. Counting years of
    // entries would take longer than showing them, so the count waits for a query.
    showLog(journalQuery(), false);
}

bool TShowWorkBookForm::runQuery()
{
    // The operator text goes in as typed, and the dates come from the period boxes.
    return showLog(journalQuery(fromDate(), toDate(), m_operator->text()));
}

} // namespace admin
