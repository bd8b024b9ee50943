#pragma once
// Whether the search keys (检索简拼表) agree with the rows they stand for: every customer,
// goods, supplier and service item has its key made from its name and searched columns as
// now stored, and no key is left without its row; on SQLite the trigram table holds each
// key's search text once. Returns what disagrees ("客户 粤B12345: 王五 wjj"), empty when all do.

#include "store/db.h"

#include <QStringList>

namespace testsupport {

QStringList searchKeyFaults(store::Db &db);

} // namespace testsupport
