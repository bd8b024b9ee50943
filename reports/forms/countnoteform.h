#pragma once
// "单据统计" (TCountNoteForm): six tabs of statistics over the notes of a period, switched
// by flat buttons that wrap to more lines when the form is narrow. "汇总" runs the tabs in
// order (a transfer tab only with both its boxes filled), "导出" writes the grid of the
// tab in front once that tab has run, "退出" closes.

#include "reports/notestatistics.h"
#include "shell/common/queryform.h"

#include "print/chart.h"

#include <QVector>
#include <functional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QStackedWidget;
namespace print { class ChartView; }


namespace reports {

// Its rows are on the pages: the form has no grid of its own.
class TCountNoteForm : public shell::QueryForm {
    Q_OBJECT
public:
    enum Tab { StockIn, StockOut, Services, Settlements, TransferIn, TransferOut };
    explicit TCountNoteForm(QWidget *parent);

    bool runQuery() override;       // "汇总"
    void showTab(Tab tab);
    Tab currentTab() const;
    shell::DataGrid *grid(Tab tab) const { return m_grids[tab]; }
    bool hasRun(Tab tab) const { return m_ran[tab]; }
    // The charts of the tab in front, once it has run.
    print::ChartView *chart() const { return m_chart; }

private:
    QWidget *makePage(Tab tab, const QList<shell::LabelledBox> &boxes);
    // "导出" writes the tab in front once it has run (its titles when it found nothing).
    shell::DataGrid *exportedGrid() const override;
    void chooseCounterpart(QLineEdit *box, const QString &tag, CounterpartList list);
    void chooseDepartment(QLineEdit *box, const QString &tag);
    void openSettlement();

    QLineEdit *m_inSupplier, *m_outReceiver;
    QComboBox *m_inType, *m_outType;
    shell::PeriodBoxes m_transferIn, m_transferOut;
    QLineEdit *m_transferBoxes[4];
    QStackedWidget *m_pages;
    QButtonGroup *m_tabButtons;
    QVector<shell::DataGrid *> m_grids = QVector<shell::DataGrid *>(6, nullptr);
    QVector<bool> m_ran = QVector<bool>(6, false);
    using ChartSource = std::function<QList<print::Chart>()>;
    QVector<ChartSource> m_chartSources = QVector<ChartSource>(6);
    print::ChartView *m_chart;
};

} // namespace reports
