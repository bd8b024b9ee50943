/*
 * Builds a query form's body from the top down: lines of labelled boxes, the period pair and radio
 * groups, then the result grid, which takes the remaining height. Buttons are wired to runQuery,
 * to a row printer or to the grid export. Opening and printing both go through currentOrFirstRow,
 * so they fall back to the first row and only inform on an empty grid. showStatement builds the
 * statement and loads the grid inside one callService.
 */
#include "shell/common/queryform.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/messages.h"
#include "shell/common/servicecall.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shell {

QueryForm::QueryForm(QWidget *parent, const QString &title, const QSize &size)
    : FunctionForm(parent, title), m_layout(new QVBoxLayout(body()))
{
    resize(size);
}

QDate QueryForm::fromDate() const
{
    return m_period.span().from;
}

QDate QueryForm::toDate() const
{
    return m_period.span().to;
}

int QueryForm::currentOrFirstRow() const
{
    if (m_grid->rowCount() == 0)
        return -1;
    // A negative current row (none current) becomes 0, so a grid with rows always yields a usable
    // row.
    return qMax(0, m_grid->currentRow());
}

void QueryForm::makePeriod(int fromDays, PeriodReach reach)
{
    m_period = makePeriodBoxes(fromDays, body(), reach);
}

QList<LabelledBox> QueryForm::period(const QString &fromLabel, const QString &toLabel) const
{
    return m_period.labelled(fromLabel, toLabel);
}

QHBoxLayout *QueryForm::addBoxLine(const QList<LabelledBox> &boxes, int boxStretch, QList<QLabel *> *labels)
{
    auto *line = new QHBoxLayout;
    // Without a grid indexOf gives -1 and insertLayout appends; with one, the line goes just above
    // the grid, so lines added after addGrid still sit over it.
    const int gridAt = m_grid ? m_layout->indexOf(m_grid) : -1;
    m_layout->insertLayout(gridAt, line);
    const QList<QLabel *> made = addBoxStrip(line, body(), boxes, boxStretch);
    if (labels)
        *labels = made;
    return line;
}

QButtonGroup *QueryForm::addRadios(QBoxLayout *line, const QStringList &texts, QWidget *parent)
{
    // The group belongs to the form, not the body; QButtonGroup is exclusive by default, so at
    // most one radio is checked once the clerk picks one.
    auto *group = new QButtonGroup(this);
    for (const QString &text : texts) {
        auto *radio = new QRadioButton(text, parent ? parent : body());
        group->addButton(radio);
        line->addWidget(radio);
    }
    return group;
}

DataGrid *QueryForm::addGrid(const ResultGrid &setup)
{
    m_grid = new DataGrid(body());
    m_grid->setAccessibleName(setup.name);
    m_grid->setColumns(setup.columns);
    // Zero leaves the grid's frozen columns as DataGrid sets them.
    if (setup.frozenColumns > 0)
        m_grid->setFrozenColumns(setup.frozenColumns);
    for (const auto &[field, cell] : setup.footers)
        m_grid->setFooter(field, cell);
    m_grid->setFindEnabled(setup.find);
    m_layout->addWidget(m_grid, 1);
    if (!setup.hint.isEmpty())
        setHint(m_grid, setup.hint);
    return m_grid;
}

void QueryForm::openRowsWith(std::function<void(int row)> open, const QString &nothingToOpen)
{
    // open is captured by value, so the caller's function lives as long as the connection; an
    // empty grid gives -1 and nothing opens here.
    connect(m_grid, &DataGrid::rowActivated, this, [this, open] {
        const int row = currentOrFirstRow();
        if (row >= 0)
            open(row);
    });
    // With an empty message no handler is connected, so a double-click on an empty grid says
    // nothing.
    if (!nothingToOpen.isEmpty())
        connect(m_grid, &DataGrid::emptyActivated, this, [this, nothingToOpen] { Messages::info(this, nothingToOpen); });
}

QPushButton *QueryForm::addQueryButton(const QString &hint, const QString &caption)
{
    QPushButton *button = addButton(caption, hint);
    connect(button, &QPushButton::clicked, this, [this] { runQuery(); });
    return button;
}

QPushButton *QueryForm::addPrintButton(const QString &hint, const QString &nothingToPrint,
                                       std::function<void(int row)> print)
{
    QPushButton *button = addButton(QStringLiteral("打印"), hint);
    connect(button, &QPushButton::clicked, this, [this, nothingToPrint, print] {
        const int row = currentOrFirstRow();
        if (row < 0)
            Messages::info(this, nothingToPrint);
        else
            print(row);
    });
    return button;
}

QPushButton *QueryForm::addExportButton(const ExportOptions &options, const QString &hint, const QString &caption)
{
    // Only the last call's options are kept; exportRows reads them at click time.
    m_export = options;
    QPushButton *button = addButton(caption, hint);
    connect(button, &QPushButton::clicked, this, &QueryForm::exportRows);
    return button;
}

void QueryForm::exportRows()
{
    // A null exportedGrid skips the export without a message.
    if (DataGrid *grid = exportedGrid())
        exportGrid(grid, m_export);
}

bool QueryForm::showStatement(const std::function<std::optional<store::ListQuery>()> &statement,
                              QMessageBox::Icon refusalIcon)
{
    bool shown = false;
    // shown is set only after showQuery returns, so a refusal or failure while building or running
    // the statement, or an empty optional, leaves it false and the grid as it was.
    callService(this, [&] {
        const std::optional<store::ListQuery> q = statement();
        if (!q)
            return;
        m_grid->showQuery(database(), q->sql, q->params);
        shown = true;
    }, {refusalIcon});
    return shown;
}

bool QueryForm::showStatement(const store::ListQuery &query, QMessageBox::Icon refusalIcon)
{
    // query is captured by reference; the lambda runs before this returns, so the reference stays
    // valid.
    return showStatement([&]() -> std::optional<store::ListQuery> { return query; }, refusalIcon);
}

} // namespace shell
