#pragma once
// Search keys (检索简拼表): the pinyin initials of the names clerks look rows up by — customers
// (客户姓名 by plate), goods (物品名称 by code), suppliers (供销商名称 by code) and service items
// (服务项目名称, keyed by the name itself) — so typing "jy" finds 机油. A table of its own (the
// documented tables keep their columns), one row per named row, holding the name it was made
// from, so a key that no longer matches its row is found by a join.
//
// Every service that inserts, renames or deletes such a row writes its key in the same
// transaction (keepSearchKey / dropSearchKey); a writer of many rows at once (an import,
// a category deleted with its goods, the demo data, the schema upgrade) calls syncSearchKeys.
//
//   sql += " WHERE " + c.sql;   // c = store::typedSearch(db, text, {"物品名称", "物品编号"},
//   params += c.params;         //                        SearchKind::Goods, "物品编号")

#include "store/db.h"

#include <QStringList>
#include <QVariantList>

namespace store {

inline const QString kSearchKeys = QStringLiteral("检索简拼表");

enum class SearchKind { Customer, Goods, Supplier, ServiceItem };
inline constexpr SearchKind kSearchKinds[] = {SearchKind::Customer, SearchKind::Goods, SearchKind::Supplier,
                                             SearchKind::ServiceItem};

// "客户", "物品", "供销商", "服务项目": the 种类 of the key rows.
QString searchKindName(SearchKind kind);

// The key of one row, from its name as now stored (an insert or a rename).
void keepSearchKey(Db &db, SearchKind kind, const QString &code, const QString &name);
// The keys of rows just inserted together (an import's goods): codes and names.
void addSearchKeys(Db &db, SearchKind kind, const QList<QPair<QString, QString>> &codesAndNames);
// After a row is deleted: its key goes, unless a row of that code is still there (a service
// item's name in another category).
void dropSearchKey(Db &db, SearchKind kind, const QString &code);
// Makes the keys of a kind agree with its table: a key for every row, made again where its
// name changed, none left without its row. Returns the keys written.
int syncSearchKeys(Db &db, SearchKind kind);
int syncAllSearchKeys(Db &db);

// "Contains the text" over the columns, or the name's initials contain it: the condition
// with its bound values, for a search box typed into. codeColumn holds the kind's code in
// the statement's table. A blank text gives "1 = 1".
struct TypedCondition {
    QString sql;
    QVariantList params;
};
TypedCondition typedSearch(const Db &db, const QString &text, const QStringList &columns, SearchKind kind,
                           const QString &codeColumn);

} // namespace store
