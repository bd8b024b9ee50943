/*
 * Records one operation in 操作流水表 with the current time, the text and the operator, each cut to its
 * column's size and handed to Db::execLater.
 */
#include "store/journal.h"
#include "store/schema.h"

namespace store {

void writeJournal(Db &db, const QString &text, const QString &operatorName)
{
    const QString table = QStringLiteral("操作流水表");
    db.execLater(QStringLiteral("INSERT INTO 操作流水表 (发生时间, 业务内容, 操作员) VALUES (?, ?, ?)"),
                {QDateTime::currentDateTime(), cutToColumn(table, QStringLiteral("业务内容"), text),
                 cutToColumn(table, QStringLiteral("操作员"), operatorName)});
}

} // namespace store
