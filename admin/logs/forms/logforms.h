#pragma once
// The two read-only log viewers: "登录日志" (TShowLogForm, every login, newest first) and
// "操作流水清单" (TShowWorkBookForm, the operation journal: every entry at opening, then
// "查询" by period and operator). Both grids read their log a page at a time.

#include "shell/common/queryform.h"

class QLineEdit;

namespace admin {

class LogModel;
struct LogQuery;

// A viewer: the grid over a log model, its footer (the label under the first column, the
// number of rows under the second), the find dialog. The grid is made first, so it comes
// first in the Tab order and has the focus when the form opens.
class LogViewerForm : public shell::QueryForm {
    Q_OBJECT
public:
    LogModel *model() const { return m_model; }

protected:
    LogViewerForm(QWidget *parent, const QString &title, const QSize &size, const QList<shell::GridColumn> &columns,
                  const QString &footerLabel);
    // Shows the query's rows and, when counted, their number in the footer; false (the
    // rows shown stay) on a failure.
    bool showLog(const LogQuery &query, bool counted = true);

private:
    LogModel *m_model;
    QString m_countField;
};

class TShowLogForm : public LogViewerForm {
    Q_OBJECT
public:
    explicit TShowLogForm(QWidget *parent);

    bool runQuery() override;   // every login
};

class TShowWorkBookForm : public LogViewerForm {
    Q_OBJECT
public:
    explicit TShowWorkBookForm(QWidget *parent);

    bool runQuery() override;   // "查询"

private:
    QLineEdit *m_operator;
};

} // namespace admin
