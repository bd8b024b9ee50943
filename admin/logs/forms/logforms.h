#pragma once
// The two read-only log viewers: "登录日志" (TShowLogForm, every login, newest first) and
// "操作流水清单" (TShowWorkBookForm, the operation journal: every entry at opening, then
// "查询" by period and operator). Both grids read their log a page at a time.

#include "shell/common/formframe.h"
#include "shell/common/gridcolumn.h"

class QLineEdit;

namespace shell { class DataGrid; class DateBox; }

namespace admin {

class LogModel;
struct LogQuery;

// A viewer: the grid over a log model, its footer (the label under the first column, the
// number of rows under the second), the find dialog.
class LogViewerForm : public shell::FunctionForm {
    Q_OBJECT
public:
    shell::DataGrid *grid() const { return m_grid; }
    LogModel *model() const { return m_model; }

protected:
    LogViewerForm(QWidget *parent, const QString &title, const QList<shell::GridColumn> &columns,
                  const QString &footerLabel);
    // Shows the query's rows and, when counted, their number in the footer; false (the
    // rows shown stay) on a failure.
    bool showLog(const LogQuery &query, bool counted = true);

private:
    shell::DataGrid *m_grid;
    LogModel *m_model;
    QString m_countField;
};

class TShowLogForm : public LogViewerForm {
    Q_OBJECT
public:
    explicit TShowLogForm(QWidget *parent);
};

class TShowWorkBookForm : public LogViewerForm {
    Q_OBJECT
public:
    explicit TShowWorkBookForm(QWidget *parent);

    void query();   // "查询"

private:
    shell::DateBox *m_from;
    shell::DateBox *m_to;
    QLineEdit *m_operator;
};

} // namespace admin
