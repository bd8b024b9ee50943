#pragma once
// The call list: the customers with something due in a period (every date kind of the
// due reminders and the service due by mileage), to be phoned or sent a text message.
// Written as CSV a phone or SMS service imports (shell/core/csvtext.h).

#include "store/db.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QStringList>

namespace customers {

struct CallListEntry {
    QString name;       // 客户姓名
    QString plate;      // 车牌号码
    QString phone;      // 联系电话
    QString mobile;     // 手机号码
    QString due;        // what falls due: the reminder kind ("年审到期", "按里程保养到期")
    QDate when;
    int dueKm = 0;      // by mileage: the reading the service falls due at; otherwise 0
};

// Everything due from `from` to `to` (both days whole), by date, then plate, then kind.
QList<CallListEntry> callList(store::Db &db, const QDate &from, const QDate &to, int intervalKm);

// The column titles of the call list, as the grid and the files show them.
QStringList callListTitles();
QList<QStringList> callListRows(const QList<CallListEntry> &entries);

} // namespace customers
