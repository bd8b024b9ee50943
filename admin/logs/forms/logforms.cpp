#include "admin/logs/forms/logforms.h"
#include "admin/logs/logmodel.h"
#include "store/ruleerror.h"

#include "shell/common/boxrows.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

LogViewerForm::LogViewerForm(QWidget *parent, const QString &title, const QList<shell::GridColumn> &columns,
                             const QString &footerLabel)
    : FunctionForm(parent, title), m_countField(columns.value(1).field)
{
    auto *layout = new QVBoxLayout(body());
    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(title);
    m_grid->setFindEnabled(true);
    m_grid->setColumns(columns);
    m_grid->setFooter(columns.value(0).field, shell::FooterCell::label(footerLabel));
    m_grid->setFooter(m_countField, shell::FooterCell::value(QStringLiteral("#,##0")));
    layout->addWidget(m_grid, 1);
    m_model = new LogModel(shell::database(), this);
}

bool LogViewerForm::showLog(const LogQuery &query, bool counted)
{
    return shell::callService(this, [&] {
        const QVariant rows = counted ? QVariant(query.count(shell::database())) : QVariant();
        m_model->run(query);
        if (m_grid->model() != m_model)
            m_grid->setModel(m_model);
        m_grid->setFooterValue(m_countField, rows);
    });
}

namespace {
QList<shell::GridColumn> loginColumns()
{
    shell::GridColumn time{QStringLiteral("登录时间")}, who{QStringLiteral("操作员")};
    time.alignment = who.alignment = Qt::AlignCenter;
    return {time, who, {QStringLiteral("所属部门")}};
}
} // namespace

TShowLogForm::TShowLogForm(QWidget *parent)
    : LogViewerForm(parent, QStringLiteral("登录日志"), loginColumns(), QStringLiteral("登录次数"))
{
    resize(560, 460);
    addExitButton();
    showLog(loginLogQuery());
}

TShowWorkBookForm::TShowWorkBookForm(QWidget *parent)
    : LogViewerForm(parent, QStringLiteral("操作流水清单"),
                    {{QStringLiteral("流水号")}, {QStringLiteral("发生时间")}, {QStringLiteral("业务内容")},
                     {QStringLiteral("操作员")}},
                    QStringLiteral("合计"))
{
    resize(720, 480);
    auto *strip = new QHBoxLayout;
    m_from = new shell::DateBox(shell::DateBox::From, 5, body());
    m_from->setDate(m_from->defaultDate());
    m_to = new shell::DateBox(shell::DateBox::To, 0, body());
    m_to->setDate(m_to->defaultDate());
    m_operator = new QLineEdit(body());
    shell::bindToColumn(m_operator, QStringLiteral("操作流水表"), QStringLiteral("操作员"));
    shell::addBoxStrip(strip, body(), {{QStringLiteral("开始时间"), m_from}, {QStringLiteral("结束时间"), m_to},
                                       {QStringLiteral("操作员"), m_operator}});
    strip->addStretch(1);
    static_cast<QVBoxLayout *>(body()->layout())->insertLayout(0, strip);


    QPushButton *queryButton = addButton(QStringLiteral("查询"), QStringLiteral("按下本按钮将查询操作流水!"));
    connect(queryButton, &QPushButton::clicked, this, &TShowWorkBookForm::query);
    addExitButton();
    setEnterChain({m_from, m_to, m_operator}, queryButton);
    // The whole journal at opening; only "查询" applies the dates. Counting years of
    // entries would take longer than showing them, so the count waits for a query.
    showLog(journalQuery(), false);
}

void TShowWorkBookForm::query()
{
    showLog(journalQuery(m_from->date().isValid() ? m_from->date() : m_from->defaultDate(),
                      m_to->date().isValid() ? m_to->date() : m_to->defaultDate(), m_operator->text()));
}

} // namespace admin
