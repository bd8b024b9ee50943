#include "store/searchkeys.h"
#include "store/pinyin.h"
#include "store/rowinsert.h"

#include <QHash>
#include <QSqlQuery>

namespace store {

namespace {

// Where a kind's rows are: the table, the code the key goes by, the name, the searched columns.
struct KeySource {
    QString table, code, name;
    QStringList searched;
};

KeySource sourceOf(SearchKind kind)
{
    switch (kind) {
    case SearchKind::Customer:
        return {QStringLiteral("客户信息表"), QStringLiteral("车牌号码"), QStringLiteral("客户姓名"),
                {QStringLiteral("车牌号码"), QStringLiteral("客户姓名"), QStringLiteral("联系电话"), QStringLiteral("手机号码")}};
    case SearchKind::Goods:
        return {QStringLiteral("物品信息表"), QStringLiteral("物品编号"), QStringLiteral("物品名称"),
                {QStringLiteral("物品编号"), QStringLiteral("物品名称"), QStringLiteral("条形码"), QStringLiteral("物品规格")}};
    case SearchKind::Supplier:
        return {QStringLiteral("供销商信息表"), QStringLiteral("供销商编号"), QStringLiteral("供销商名称"),
                {QStringLiteral("供销商编号"), QStringLiteral("供销商名称"), QStringLiteral("联系人"), QStringLiteral("联系电话"),
                 QStringLiteral("手机号码")}};
    case SearchKind::ServiceItem:
        return {QStringLiteral("服务项目信息表"), QStringLiteral("服务项目名称"), QStringLiteral("服务项目名称"),
                {QStringLiteral("服务项目名称")}};
    }
    return {};
}

// The search text of the row t, without its initials: the searched columns in lower case,
// '|' between them. One expression for both backends, so every writer makes the same text.
QString searchTextOf(const KeySource &s)
{
    QStringList parts;
    for (const QString &c : s.searched)
        parts << QStringLiteral("COALESCE(t.%1, '')").arg(c);
    return QStringLiteral("lower(%1)").arg(parts.join(QStringLiteral(" || '|' || ")));
}

// The search text of a key row from its row (t), with its initials; the first row of a
// service item's name (every row of it gives the same text).
QString searchTextQuery(const Db &db, const KeySource &s)
{
    return QStringLiteral("(SELECT %1 || '|' || COALESCE(检索简拼表.简拼, '') FROM %2 t WHERE t.%3 = 检索简拼表.编号%4)")
        .arg(searchTextOf(s), s.table, s.code, db.limitOne());
}

// Bound as text, never as NULL (a concatenation with NULL is NULL).
QString boundText(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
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

QString foldedSearchText(const QString &text)
{
    QString out;
    for (QChar c : text.trimmed()) {
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)   // full-width forms of ASCII
            c = QChar(char16_t(c.unicode() - 0xFEE0));
        out += c.unicode() < 0x80 ? c.toLower() : c;
    }
    return out;
}

void keepSearchKey(Db &db, SearchKind kind, const QString &code, const QString &name)
{
    const KeySource s = sourceOf(kind);
    const QString k = searchKindName(kind);
    const QString initials = pinyinInitials(name);
    db.execLater(QStringLiteral("DELETE FROM 检索简拼表 WHERE 种类 = ? AND 编号 = ?"), {k, code});
    // Service items share a key per name: one row however many categories hold it.
    db.execLater(QStringLiteral("INSERT INTO 检索简拼表 (种类, 编号, 名称, 简拼, 检索) SELECT ?, ?, ?, ?, %1 || '|' || ? "
                                "FROM %2 t WHERE t.%3 = ?%4")
                     .arg(searchTextOf(s), s.table, s.code, db.limitOne()),
                 {k, code, boundText(name), boundText(initials), boundText(initials), code});
}

void refreshSearchText(Db &db, SearchKind kind, const QString &code)
{
    db.execLater(QStringLiteral("UPDATE 检索简拼表 SET 检索 = %1 WHERE 种类 = ? AND 编号 = ?").arg(searchTextQuery(db, sourceOf(kind))),
                 {searchKindName(kind), code});
}

void addSearchKeys(Db &db, SearchKind kind, const QList<QPair<QString, QString>> &codesAndNames)
{
    if (codesAndNames.isEmpty())
        return;
    const KeySource s = sourceOf(kind);
    const QString k = searchKindName(kind);
    // Names repeat (a customer's several cars): each is transliterated once.
    QHash<QString, QString> initials;
    QList<QVariantList> rows;
    rows.reserve(codesAndNames.size());
    for (const auto &[code, name] : codesAndNames) {
        auto it = initials.find(name);
        if (it == initials.end())
            it = initials.insert(name, pinyinInitials(name));
        rows.append({k, code, boundText(name), boundText(*it)});
    }
    Transaction tx(db);
    insertRows(db, kSearchKeys, {QStringLiteral("种类"), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("简拼")},
               rows);
    // The search texts of the keys just made, looked up by their codes: a scan for the keys
    // without one would read every key of the kind for each batch of an import.
    const QString made = searchTextQuery(db, s);
    const int perStatement = qMax(1, rowsPerStatement(db, 1) - 1);
    for (qsizetype at = 0; at < codesAndNames.size(); at += perStatement) {
        QVariantList params{k};
        const qsizetype end = qMin(codesAndNames.size(), at + perStatement);
        for (qsizetype i = at; i < end; ++i)
            params.append(codesAndNames[i].first);
        db.execWrite(QStringLiteral("UPDATE 检索简拼表 SET 检索 = %1 WHERE 种类 = ? AND 编号 IN (%2)")
                         .arg(made, QStringList(end - at, QStringLiteral("?")).join(QLatin1Char(','))),
                     params);
    }
    tx.commit();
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
    // Keys whose row is gone or renamed (a null name is held as the empty text).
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
    // Searched columns written behind the keys' back (an older program, a bulk load).
    const QString made = searchTextQuery(db, s);
    db.execWrite(QStringLiteral("UPDATE 检索简拼表 SET 检索 = %1 WHERE 种类 = ? AND (检索 IS NULL OR 检索 <> %1)").arg(made), {k});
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

ListQuery typedList(const Db &db, SearchKind kind, const QString &text, const QString &columns, const QString &table,
                    const QString &condition, const QVariantList &values)
{
    const KeySource s = sourceOf(kind);
    const QString typed = foldedSearchText(text);
    // The key rows are read in code order from their covering index and joined to their rows:
    // a text found often ends at the first screen, one found seldom reads the narrow index.
    QString sql = QStringLiteral("SELECT %1 FROM 检索简拼表 k JOIN %2 t ON t.%3 = k.编号 WHERE k.种类 = ?")
                      .arg(columns, table.isEmpty() ? s.table : table, s.code);
    QVariantList params{searchKindName(kind)};
    if (!typed.isEmpty()) {
        sql += db.isSqlite() ? QStringLiteral(" AND instr(k.检索, ?) > 0") : QStringLiteral(" AND strpos(k.检索, ?) > 0");
        params << typed;
    }
    if (!condition.isEmpty()) {
        sql += QStringLiteral(" AND (%1)").arg(condition);
        params << values;
    }
    sql += QStringLiteral(" ORDER BY k.编号");
    return {sql, params};
}

} // namespace store
