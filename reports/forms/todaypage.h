#pragma once
// "今日营业": the day's figures as large cards over the list of the cars in the shop. The
// page is the main window's home page (shown while no section is open) and the body of the
// command's form TTodayForm. It shows what reports::todayFigures returns; "刷新" (F5) reads
// it again, and the page re-reads by itself what committed work changed (shell/common/
// liverefresh.h). A card opens the form its figure comes from.

#include "reports/todaybusiness.h"
#include "shell/common/formframe.h"
#include "shell/common/homepage.h"

#include <QHash>

class QGridLayout;
class QLabel;
class QPushButton;
class QStandardItemModel;

namespace print { class ChartView; }
namespace shell { class DataGrid; class LiveRefresh; }

namespace reports {

class TodayPage : public shell::HomePage {
    Q_OBJECT
public:
    explicit TodayPage(QWidget *parent);
    void refresh() override;
    // Reads again the figures whose statements read one of the tables (all for none); the
    // page calls it itself when another workstation's or this one's work commits.
    void reread(const QSet<QString> &tables);

    const TodayFigures &figures() const { return m_figures; }
    // The card of this caption ("今日收款", ...); its figure is its "figure" child label.
    QPushButton *card(const QString &caption) const { return m_cards.value(caption); }

private:
    void addCard(QGridLayout *grid, const QString &caption, const QString &command);
    void setCard(const QString &caption, const QString &figure, const QString &detail);
    void showFigures();
    void refreshChart(const QList<TodayPart> &partsRead);

    TodayFigures m_figures;
    shell::LiveRefresh *m_live;
    print::ChartView *m_chart = nullptr;
    QLabel *m_heading;
    QHash<QString, QPushButton *> m_cards;
    shell::DataGrid *m_cars;
    QStandardItemModel *m_carRows;
};

class TTodayForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TTodayForm(QWidget *parent);
    TodayPage *page() const { return m_page; }

private:
    TodayPage *m_page;
};

} // namespace reports
