#include "store/searchkeys.h"
#include "store/likepattern.h"
#include "store/pinyin.h"
#include "store/rowinsert.h"

#include <QHash>
#include <algorithm>
#include <QSqlQuery>

namespace store {

namespace {

// Where a kind's rows and names are.
struct KeySource {
    QString table, code, name;
};

KeySource sourceOf(SearchKind kind)
{
    switch (kind) {
    case SearchKind::Customer: return {QStringLiteral("客户信息表"), QStringLiteral("车牌号码"), QStringLiteral("客户姓名")};
    case SearchKind::Goods: return {QStringLiteral("物品信息表"), QStringLiteral("物品编号"), QStringLiteral("物品名称")};
    case SearchKind::Supplier: return {QStringLiteral("供销商信息表"), QStringLiteral("供销商编号"), QStringLiteral("供销商名称")};
    case SearchKind::ServiceItem:
        return {QStringLiteral("服务项目信息表"), QStringLiteral("服务项目名称"), QStringLiteral("服务项目名称")};
    }
    return {};
}


} // namespace

QString searchKindName(SearchKind kind)
{
    switch (kind) {
    case SearchKind::Customer: return QStringLiteral("客户");
    case SearchKind::Goods: return QStringLiteral("物品");
    case SearchKind::Supplier: return QStringLiteral("供销商");
    case SearchKind::ServiceItem: return QStringLiteral("服务项目");
    }
    return {};
}

void keepSearchKey(Db &db, SearchKind kind, const QString &code, const QString &name)
{
    const QString k = searchKindName(kind);
    db.execLater(QStringLiteral("DELETE FROM 检索简拼表 WHERE 种类 = ? AND 编号 = ?"), {k, code});
    db.execLater(QStringLiteral("INSERT INTO 检索简拼表 (种类, 编号, 名称, 简拼) VALUES (?, ?, ?, ?)"),
                 {k, code, name, pinyinInitials(name)});
}

void addSearchKeys(Db &db, SearchKind kind, const QList<QPair<QString, QString>> &codesAndNames)
{
    const QString k = searchKindName(kind);
    // Names repeat (a customer's several cars): each is transliterated once.
    QHash<QString, QString> initials;
    QList<QVariantList> rows;
    rows.reserve(codesAndNames.size());
    for (const auto &[code, name] : codesAndNames) {
        auto it = initials.find(name);
        if (it == initials.end())
            it = initials.insert(name, pinyinInitials(name));
        rows.append({k, code, name, *it});
    }
    insertRows(db, kSearchKeys, {QStringLiteral("种类"), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("简拼")},
               rows);
}

void dropSearchKey(Db &db, SearchKind kind, const QString &code)
{
    const KeySource s = sourceOf(kind);
    db.execLater(QStringLiteral("DELETE FROM 检索简拼表 WHERE 种类 = ? AND 编号 = ? AND NOT EXISTS "
                                "(SELECT 1 FROM %1 WHERE %2 = ?)").arg(s.table, s.code),
                 {searchKindName(kind), code, code});
}

int syncSearchKeys(Db &db, SearchKind kind)
{
    const KeySource s = sourceOf(kind);
    const QString k = searchKindName(kind);
    Transaction tx(db);
    // Keys whose row is gone or renamed (a null name is stored as the empty text).
    db.execWrite(QStringLiteral("DELETE FROM 检索简拼表 WHERE 种类 = ? AND NOT EXISTS (SELECT 1 FROM %1 t "
                                "WHERE t.%2 = 检索简拼表.编号 AND COALESCE(t.%3, '') = 检索简拼表.名称)")
                     .arg(s.table, s.code, s.name),
                 {k});
    QSqlQuery missing = db.exec(QStringLiteral("SELECT DISTINCT t.%1, COALESCE(t.%2, '') FROM %3 t WHERE t.%1 IS NOT NULL "
                                               "AND NOT EXISTS (SELECT 1 FROM 检索简拼表 k WHERE k.种类 = ? AND k.编号 = t.%1)")
                                    .arg(s.code, s.name, s.table),
                                {k});
    QList<QPair<QString, QString>> rows;
    while (missing.next())
        rows.append({missing.value(0).toString(), missing.value(1).toString()});
    missing.finish();
    addSearchKeys(db, kind, rows);
    tx.commit();
    return int(rows.size());
}

int syncAllSearchKeys(Db &db)
{
    int written = 0;
    for (SearchKind kind : kSearchKinds)
        written += syncSearchKeys(db, kind);
    return written;
}

TypedCondition typedSearch(const Db &db, const QString &text, const QStringList &columns, SearchKind kind,
                           const QString &codeColumn)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {QStringLiteral("1 = 1"), {}};
    TypedCondition c;
    const QString pattern = containsPattern(t);
    QStringList parts;
    for (const QString &column : columns) {
        parts << containsCondition(db, column);
        c.params << pattern;
    }
    // Initials are typed in Latin letters and digits (folded as the stored ones are); typed
    // Chinese is found in the names themselves, its initials would find other names too.
    const bool typedLatin = std::all_of(t.begin(), t.end(), [](QChar ch) {
        const char16_t u = ch.unicode() >= 0xFF01 && ch.unicode() <= 0xFF5E ? ch.unicode() - 0xFEE0 : ch.unicode();
        return u < 0x80 && (QChar(u).isLetterOrNumber() || u == u' ');
    });
    const QString initials = typedLatin ? pinyinInitials(t) : QString();
    if (!initials.isEmpty()) {
        parts << QStringLiteral("%1 IN (SELECT 编号 FROM 检索简拼表 WHERE 种类 = ? AND 简拼 LIKE ? ESCAPE '\\')").arg(codeColumn);
        c.params << searchKindName(kind) << containsPattern(initials);
    }
    c.sql = QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return c;
}

} // namespace store
