/*
 * Saves screenshots of charts as PNG files in a folder. It builds each of three statistics forms
 * by function name, runs its query, brings its chart tab forward and grabs the form. It then grabs
 * the main window's own chart tab and finally a print preview of one chart. That chart is the
 * first one found among the forms, replaced by the main window's chart when there is one.
 */
#include "app/chartshots.h"
#include "print/forms/chartview.h"
#include "print/forms/preview.h"
#include "reports/forms/countnoteform.h"
#include "shell/common/formregistry.h"
#include "shell/common/queryform.h"

#include <QApplication>
#include <QDialog>
#include <QTabWidget>

namespace app {

namespace {

// Five passes of the event loop give layout and painting time to finish before a grab.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The chart tab of `root` brought to front, its chart `index` chosen.
print::ChartView *showChartTab(QWidget *root, int index = 0)
{
    // Returns null when there is no tab widget named "chartTabs" or no ChartView, and the caller
    // then takes no picture.
    auto *tabs = root->findChild<QTabWidget *>(QStringLiteral("chartTabs"));
    auto *view = root->findChild<print::ChartView *>();
    if (!tabs || !view)
        return nullptr;
    tabs->setCurrentWidget(view);
    settle();
    view->setCurrentIndex(index);
    settle();
    return view;
}

} // namespace

void shootCharts(QWidget *window, const QString &folder)
{
    const struct {
        const char *function;
        const char *file;
        int chart;
    } forms[] = {{"单据统计", "chart-notestatistics.png", 0},
                 {"维修业务统计", "chart-repairstatistics.png", 0},
                 {"出入库报表", "chart-stockreport.png", 0}};
    // Stays empty until a form shows a chart; the preview then shows whatever is held at the end.
    print::Chart printed;
    for (const auto &f : forms) {
        QDialog *form = shell::createForm(QString::fromUtf8(f.function), window);
        auto *query = qobject_cast<shell::QueryForm *>(form);
        // A created form that is not a QueryForm is skipped and gets no picture.
        if (!query)
            continue;
        query->resize(1100, 680);
        query->show();
        // The note statistics form is switched to its Settlements tab before the query, so the
        // picture shows that tab's chart.
        if (auto *notes = qobject_cast<reports::TCountNoteForm *>(query))
            notes->showTab(reports::TCountNoteForm::Settlements);
        query->runQuery();
        if (print::ChartView *view = showChartTab(query, f.chart)) {
            query->grab().save(folder + QLatin1Char('/') + QString::fromUtf8(f.file));
            if (view->currentChart() && printed.isEmpty())
                printed = *view->currentChart();
        }
        delete form;
    }
    window->resize(1180, 860);
    settle();
    if (print::ChartView *today = showChartTab(window)) {
        window->grab().save(folder + QStringLiteral("/chart-todaypage.png"));
        printed = today->currentChart() ? *today->currentChart() : printed;
    }
    // The preview is built from the chart pages of `printed`.
    print::PreviewDialog preview(print::chartPages(printed), window);
    preview.resize(1000, 760);
    preview.show();
    settle();
    preview.grab().save(folder + QStringLiteral("/chart-preview.png"));
}

} // namespace app
