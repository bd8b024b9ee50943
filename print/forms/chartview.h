#pragma once
// A chart on screen with "打印" (through the previewer, as the grids print), "导出PNG" and
// "导出PDF"; a chooser over the charts when there are several. The charts come from a
// source the form sets after each query; the view reads it (through the service-call
// rules) only when it is shown, so a grid whose chart nobody looks at costs nothing more.
//
//   auto *chart = print::addChartTab(grid());       // the grid and a chart tab beside it
//   chart->setSource([filter] { return repairCharts(shell::database(), filter); });

#include "print/chart.h"

#include <QList>
#include <QWidget>
#include <functional>

class QComboBox;
class QPushButton;

namespace print {

class ChartView : public QWidget {
    Q_OBJECT
public:
    using Source = std::function<QList<Chart>()>;
    // Once: the charts of a query's result; EachShow: live figures, read whenever shown.
    enum class Reading { Once, EachShow };
    explicit ChartView(QWidget *parent = nullptr);

    // The charts to read: at once when the view is showing, else when it is next shown.
    // An empty source clears the view.
    void setSource(Source source, Reading reading = Reading::Once);
    // Reads the source again now.
    void refresh();
    void setCharts(QList<Chart> charts);

    const QList<Chart> &charts() const { return m_charts; }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    const Chart *currentChart() const;
    // Where the chart in front was last painted (empty before the first paint).
    const ChartGeometry &geometry() const { return m_geometry; }

public slots:
    void print();
    void exportPng();
    void exportPdf();

protected:
    void showEvent(QShowEvent *event) override;

private:
    friend class ChartCanvas;
    QString askPath(const QString &caption, const QString &suffix, const QString &filter);

    Source m_source;
    Reading m_reading = Reading::Once;
    bool m_stale = false;
    QList<Chart> m_charts;
    int m_current = -1;
    ChartGeometry m_geometry;
    QComboBox *m_chooser;
    QWidget *m_canvas;
    QList<QPushButton *> m_buttons;
};

// Puts `content` (a grid, or the pages of a form's grids) and a chart view on two tabs,
// "表格" and "图表" unless named, in the place `content` had in its layout; returns the view.
ChartView *addChartTab(QWidget *content, const QString &contentTab = QStringLiteral("表格"),
                       const QString &chartTab = QStringLiteral("图表"));

} // namespace print
