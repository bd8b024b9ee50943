#pragma once
// Search keys (检索简拼表): one row per customer, goods, supplier and service item, holding
// the pinyin initials of its name (机油 -> "jy") and its search text: the columns a clerk
// types to find it (customers: plate, name, phones; goods: code, name, bar code, specs;
// suppliers: code, name, contact, phones; service items: the name), in lower case, with the
// initials. A table of its own (the documented tables keep their columns), read by a narrow
// covering index in code order, so a keystroke scans far less than the rows themselves and a
// list of many matches ends at its first screen.
//
// Every service that inserts or changes such a row writes its key in the same transaction:
// keepSearchKey when the name is written (the initials come from it), refreshSearchText when
// only other searched columns are (a repair order's phone); dropSearchKey after a delete. A
// writer of many rows at once (an import, a category deleted with its goods, initialisation,
// the schema upgrade, the bench's loader) calls syncSearchKeys. The customers' key writers
// also keep the estimates' list of plates without a customer (store/serviceestimates.h).
//
//   const store::ListQuery q = store::typedList(db, SearchKind::Goods, text, "t.*");

#include "store/db.h"
#include "store/listquery.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace store {

inline const QString kSearchKeys = QStringLiteral("检索简拼表");
// The trigram index of the search texts, so a keystroke that finds few rows among years of
// customers reads those rows and not every key: on SQLite an FTS5 table of its own (trigram
// tokenizer; 检索, 种类 and 编号 of each key, and 键 = 种类|编号 to find a key's row again),
// kept by the writers of the keys below; on PostgreSQL a pg_trgm GIN index on 检索 that the
// server keeps (without the extension the plain statement runs, and the log says why).
inline const QString kSearchTrigrams = QStringLiteral("检索三元组");
// SQLite: an FTS5 table of the same texts less their first character, row for row with
// 检索三元组 (the same rowid), kept by the same writers: whether any key holds a typed text
// elsewhere than at its start, where its code's own beginning is (PostgreSQL: the GIN index
// of the pieces of those texts).
inline const QString kSearchLaterTrigrams = QStringLiteral("检索后三元组");
// What each text of the FTS5 table ends in after the key's own: two characters nobody types,
// so one or two characters at a text's end begin a trigram too, as everywhere else, and the
// table's vocabulary finds every row of a text that short. On PostgreSQL a GIN index over the
// texts' one- and two-character pieces does that.
inline const QString kSearchTrigramTextEnd = QStringLiteral("\u0001\u0001");

enum class SearchKind { Customer, Goods, Supplier, ServiceItem };
inline constexpr SearchKind kSearchKinds[] = {SearchKind::Customer, SearchKind::Goods, SearchKind::Supplier,
                                             SearchKind::ServiceItem};

// "客户", "物品", "供销商", "服务项目": the 种类 of the key rows.
QString searchKindName(SearchKind kind);

// The key of one row whose name was written (an insert or a rename), from the row as now
// stored (written before, in the same transaction) and the name's initials.
void keepSearchKey(Db &db, SearchKind kind, const QString &code, const QString &name);
// The search text of a row whose searched columns other than the name were written.
void refreshSearchText(Db &db, SearchKind kind, const QString &code);
// The keys of rows just inserted together (an import's goods): codes and names.
void addSearchKeys(Db &db, SearchKind kind, const QList<QPair<QString, QString>> &codesAndNames);
// After a row is deleted: its key goes, unless a row of that code is still there (a service
// item's name in another category).
void dropSearchKey(Db &db, SearchKind kind, const QString &code);
// Makes the keys of a kind agree with its table: a key for every row, made again where its
// name changed, its search text where other columns did, none left without its row.
// Returns the keys made.
int syncSearchKeys(Db &db, SearchKind kind);
int syncAllSearchKeys(Db &db);
// The keys of the names holding any of these characters made again (their initials are read
// another way now); returns the keys made.
int remakeSearchKeysHolding(Db &db, const QString &characters);

// Makes the trigram index (once; a PostgreSQL server without pg_trgm is logged and left
// without it) and fills it from the keys as they are. Safe to run again.
void addSearchTrigrams(Db &db);
// The trigram rows made again from the keys (after the keys were emptied or bulk-written).
void rebuildSearchTrigrams(Db &db);
// SQLite: the FTS5 tables dropped and made anew from the keys (rows an older program wrote
// have their rowids out of their kinds' ranges); nothing on PostgreSQL.
void remakeSearchTrigrams(Db &db);
// Whether the index is there: the FTS5 table on SQLite, the GIN index on PostgreSQL.
bool hasSearchTrigrams(Db &db);
// SQLite: the rows of the FTS5 tables that are not their keys' (missing, left over,
// different, or with a rowid outside their kind's range), counted; 0 on PostgreSQL, whose
// indexes the server keeps.
qint64 searchTrigramMismatches(Db &db);
// The names of the FTS5 table and of the tables SQLite keeps it in (a backup's check).
QStringList searchTrigramTables();
// Whether a line of a PostgreSQL dump's table of contents is the trigram index or its
// extension, or the short pieces' index or function (a restore leaves them out and makes
// them again).
bool isSearchTrigramDumpEntry(const QString &line);

// The typed text as the search texts hold theirs: trimmed, lower case, full-width letters
// and digits folded to half-width.
QString foldedSearchText(const QString &text);

// Search as you type: the rows of the kind's table (as "t") whose search text contains the
// typed text, in code order; `columns` of t (e.g. "t.*"), and a further condition on t
// with its values (a warehouse's stock rows: 物品库存表 "t.仓库 = ?"). A blank text finds
// every row. Typed '%' and '_' are characters. A text found seldom is looked up through the
// trigram index where there is one; the rows are the same either way. `firstRows`: how many
// rows the caller reads first (a list's first screen, the search box's few), which decides
// how seldom is seldom enough.
ListQuery typedList(Db &db, SearchKind kind, const QString &text, const QString &columns,
                    const QString &table = {}, const QString &condition = {}, const QVariantList &values = {},
                    int firstRows = kListFirstPage);

} // namespace store
