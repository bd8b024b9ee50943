#pragma once
// The closings: TFeeDayReportForm ("收费日结", also opened as "收费日报表"), the money
// received on one day per business, and TMonthReportForm ("收费月结"), the same over a
// range of days; a double-click on its grid picks a department (not shown) that every
// later "汇总" of the form keeps to. The amounts are exact: the footer is the sum of the
// rows shown.

#include "workshop/fees/feequery.h"
#include "shell/common/queryform.h"

class QLineEdit;
namespace shell { class LineModel; }

namespace workshop {

// The grid and the buttons are made before the subclass's date boxes: the grid comes first
// in the Tab order, then "汇总", "导出", "退出", then the dates.
class ClosingForm : public shell::QueryForm {
    Q_OBJECT
public:
    // "汇总": false on a refusal or a failure (its message shown).
    bool runQuery() override;

protected:
    ClosingForm(QWidget *parent, const QString &title);
    virtual QList<ClosingRow> rows() = 0;
    void showRows(const QList<ClosingRow> &rows);

private:
    shell::LineModel *m_lines;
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
    // The department picked by double-click (empty: all).
    QString department() const;

protected:
    QList<ClosingRow> rows() override;

private:
    void chooseDepartment();
    QLineEdit *m_department;   // hidden: the chooser writes the picked name here
};

} // namespace workshop
