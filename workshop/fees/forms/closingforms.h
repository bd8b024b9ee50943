#pragma once
// The closings: TFeeDayReportForm ("收费日结", also opened as "收费日报表"), the money
// received on one day per business, and TMonthReportForm ("收费月结"), the same over a
// range of days; a double-click on its grid picks a department (not shown) that every
// later "汇总" of the form keeps to. The amounts are exact: the footer is the sum of the
// rows shown.

#include "workshop/fees/feequery.h"
#include "shell/common/formframe.h"

class QLineEdit;
namespace shell { class DataGrid; class DateBox; class LineModel; }

namespace workshop {

class ClosingForm : public shell::FunctionForm {
    Q_OBJECT
public:
    shell::DataGrid *grid() const { return m_grid; }
    // "汇总".
    void summarise();

protected:
    ClosingForm(QWidget *parent, const QString &title);
    virtual QList<ClosingRow> rows() = 0;
    void showRows(const QList<ClosingRow> &rows);
    QWidget *filterArea() const { return m_filters; }

private:
    void exportRows();
    QWidget *m_filters;
    shell::LineModel *m_lines;
    shell::DataGrid *m_grid;
};

class TFeeDayReportForm : public ClosingForm {
    Q_OBJECT
public:
    explicit TFeeDayReportForm(QWidget *parent = nullptr);
    shell::DateBox *dayBox() const { return m_day; }

protected:
    QList<ClosingRow> rows() override;

private:
    shell::DateBox *m_day;
};

class TMonthReportForm : public ClosingForm {
    Q_OBJECT
public:
    explicit TMonthReportForm(QWidget *parent = nullptr);
    shell::DateBox *fromBox() const { return m_from; }
    shell::DateBox *toBox() const { return m_to; }
    // The department picked by double-click (empty: all).
    QString department() const;

protected:
    QList<ClosingRow> rows() override;

private:
    void chooseDepartment();
    shell::DateBox *m_from;
    shell::DateBox *m_to;
    QLineEdit *m_department;   // hidden: the chooser writes the picked name here
};

} // namespace workshop
