#pragma once
// The rows of a log for a grid, read a page at a time as the grid scrolls: each page is
// the next rows below the last running number shown (store::KeysetPageModel).

#include "admin/logs/logservice.h"
#include "store/keysetmodel.h"

namespace admin {

class LogModel : public store::KeysetPageModel {
    Q_OBJECT
public:
    explicit LogModel(store::Db &db, QObject *parent = nullptr) : KeysetPageModel(db, parent) {}

    // Shows the query's first page. Throws store::DbError; the rows shown before stay.
    void run(const LogQuery &query);
    const LogQuery &query() const { return m_query; }

protected:
    store::ListQuery pageStatement(const QVariant &before) const override;
    QStringList columns() const override;

private:
    LogQuery m_query;
};

} // namespace admin
