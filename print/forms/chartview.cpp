/*
 * Shows a list of charts on screen. ChartView holds the charts, the chosen index and the buttons,
 * and its ChartCanvas paints the chosen chart and writes back where the parts landed. The source
 * is read lazily: setSource reads at once only when the view is visible, and showEvent reads
 * otherwise. setCharts and setCurrentIndex keep the chooser, the buttons and the index in step.
 */
#include "print/forms/chartview.h"
#include "print/forms/preview.h"
#include "shell/common/messages.h"
#include "shell/common/savepath.h"
#include "shell/common/servicecall.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace print {

class ChartCanvas : public QWidget {
public:
    explicit ChartCanvas(ChartView *view) : QWidget(view), m_view(view)
    {
        // The paint event fills its whole rectangle white itself, so Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(240, 160);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // Storing the geometry here, through friendship, makes geometry() describe the chart as
        // last painted at the canvas's current size.
        if (const Chart *chart = m_view->currentChart())
            m_view->m_geometry = paintChart(painter, rect(), *chart);
    }

private:
    ChartView *m_view;
};

ChartView::ChartView(QWidget *parent) : QWidget(parent)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    m_chooser = new QComboBox(this);
    m_chooser->setObjectName(QStringLiteral("chartChooser"));
    m_chooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bar->addWidget(m_chooser);
    bar->addStretch(1);
    const QList<std::pair<QString, void (ChartView::*)()>> actions{
        {QStringLiteral("打印"), &ChartView::print}, {QStringLiteral("导出PNG"), &ChartView::exportPng},
        {QStringLiteral("导出PDF"), &ChartView::exportPdf}};
    for (const auto &[caption, slot] : actions) {
        auto *b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        m_buttons << b;
    }
    v->addLayout(bar);
    m_canvas = new ChartCanvas(this);
    v->addWidget(m_canvas, 1);
    connect(m_chooser, &QComboBox::currentIndexChanged, this, &ChartView::setCurrentIndex);
    setCharts({});
}

void ChartView::setSource(Source source, Reading reading)
{
    m_source = std::move(source);
    m_reading = reading;
    m_stale = true;
    if (isVisible())
        refresh();
}

void ChartView::refresh()
{
    // Cleared even when the read fails, so a Once view does not retry it on the next show.
    m_stale = false;
    if (!m_source) {
        setCharts({});
        return;
    }
    QList<Chart> read;
    // When callService returns false, the charts already shown stay.
    if (shell::callService(this, [&] { read = m_source(); }))
        setCharts(std::move(read));
}

void ChartView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A Once view reads only after a new source; an EachShow view reads on every show.
    if (m_stale || m_reading == Reading::EachShow)
        refresh();
}

void ChartView::setCharts(QList<Chart> charts)
{
    // The chosen index survives a re-read while it is still in range; otherwise the first chart is
    // chosen.
    const int keep = m_current;
    m_charts = std::move(charts);
    {
        // Blocked so that clearing and refilling the chooser do not call setCurrentIndex with
        // passing indexes.
        const QSignalBlocker quiet(m_chooser);
        m_chooser->clear();
        for (const Chart &c : m_charts)
            m_chooser->addItem(c.title);
    }
    m_chooser->setVisible(m_charts.size() > 1);
    m_current = -1;
    setCurrentIndex(keep >= 0 && keep < m_charts.size() ? keep : 0);
}

void ChartView::setCurrentIndex(int index)
{
    m_current = index >= 0 && index < m_charts.size() ? index : -1;
    if (m_current >= 0 && m_chooser->currentIndex() != m_current) {
        const QSignalBlocker quiet(m_chooser);
        m_chooser->setCurrentIndex(m_current);
    }
    for (QPushButton *b : m_buttons)
        b->setEnabled(m_current >= 0);
    // Cleared until the canvas paints again, so geometry() never describes a chart other than the
    // chosen one.
    m_geometry = {};
    m_canvas->update();
}

const Chart *ChartView::currentChart() const
{
    return m_current >= 0 ? &m_charts[m_current] : nullptr;
}

void ChartView::print()
{
    if (const Chart *chart = currentChart())
        showPreview(chartPages(*chart), this);
}

QString ChartView::askPath(const QString &caption, const QString &suffix, const QString &filter)
{
    const Chart *chart = currentChart();
    if (!chart)
        return {};
    const QString name = (chart->title.isEmpty() ? QStringLiteral("图表") : chart->title) + suffix;
    return shell::askSavePath(this, caption, name, {filter});
}

void ChartView::exportPng()
{
    const QString path = askPath(QStringLiteral("导出PNG"), QStringLiteral(".png"), QStringLiteral("PNG 图片 (*.png)"));
    QString error;
    // askPath returns an empty path when there is no current chart, so the dereference is reached
    // only with a chart.
    if (!path.isEmpty() && !writeChartPng(*currentChart(), path, &error))
        shell::Messages::warning(this, error, QStringLiteral("导出PNG"));
}

void ChartView::exportPdf()
{
    const QString path = askPath(QStringLiteral("导出PDF"), QStringLiteral(".pdf"), QStringLiteral("PDF 文件 (*.pdf)"));
    QString error;
    if (!path.isEmpty() && !writeChartPdf(*currentChart(), path, &error))
        shell::Messages::warning(this, error, QStringLiteral("导出PDF"));
}

ChartView *addChartTab(QWidget *content, const QString &contentTab, const QString &chartTab)
{
    QWidget *owner = content->parentWidget();
    auto *tabs = new QTabWidget(owner);
    tabs->setObjectName(QStringLiteral("chartTabs"));
    tabs->setDocumentMode(true);
    QLayout *layout = owner ? owner->layout() : nullptr;
    // The grid may sit in a nested layout of its form: find the one that holds it.
    std::function<QLayout *(QLayout *)> holder = [&](QLayout *l) -> QLayout * {
        if (!l)
            return nullptr;
        if (l->indexOf(content) >= 0)
            return l;
        for (int i = 0; i < l->count(); ++i)
            if (QLayout *found = holder(l->itemAt(i)->layout()))
                return found;
        return nullptr;
    };
    if (QLayout *l = holder(layout))
        delete l->replaceWidget(content, tabs);
    auto *view = new ChartView(tabs);
    tabs->addTab(content, contentTab);
    tabs->addTab(view, chartTab);
    return view;
}

} // namespace print
