/*
 * Rebuilds the search key that each row of four kinds of records should have, and compares it with
 * what 检索简拼表 stores. The expected key is the row's name, the pinyin initials of that name, and a
 * lowercased join of its searched columns followed by the initials. Wrong, missing and orphaned
 * keys are all reported. On SQLite, when the trigram table exists, it then checks that table
 * against the key table in both directions and by row count, along with the store's own mismatch
 * count. When the later-trigram table also exists, each of its texts must be the trigram text less
 * its first character, under the same rowid.
 */
#include "tests/support/searchkeycheck.h"
#include "store/pinyin.h"
#include "store/searchkeys.h"

#include <QMap>
#include <QSqlQuery>

namespace testsupport {

QStringList searchKeyFaults(store::Db &db)
{
    // The columns a clerk finds each kind by, the name's first after the code.
    struct Source { const char *kind, *table, *columns; };
    const Source sources[] = {{"客户", "客户信息表", "车牌号码,客户姓名,联系电话,手机号码"},
                              {"物品", "物品信息表", "物品编号,物品名称,条形码,物品规格"},
                              {"供销商", "供销商信息表", "供销商编号,供销商名称,联系人,联系电话,手机号码"},
                              {"服务项目", "服务项目信息表", "服务项目名称"}};
    QStringList faults;
    for (const Source &s : sources) {
        const QString kind = QString::fromUtf8(s.kind);
        const QStringList columns = QString::fromUtf8(s.columns).split(QLatin1Char(','));
        // The name is the second listed column when there are several, otherwise the only one;
        // 服务项目 lists just 服务项目名称, so that column serves as both code and name.
        const int nameColumn = columns.size() > 1 ? 1 : 0;
        QMap<QString, QString> expected;   // code -> "name initials search-text"
        QSqlQuery rows = db.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1Char(',')), QString::fromUtf8(s.table)));
        while (rows.next()) {
            const QString name = rows.value(nameColumn).toString();
            QStringList text;
            for (int i = 0; i < columns.size(); ++i)
                text << rows.value(i).toString();
            // Only ASCII characters are lowercased and Chinese passes through unchanged, so the
            // cells "粤B12345" and "王五" become "粤b12345|王五".
            QString lower;
            for (QChar c : text.join(QLatin1Char('|')))
                lower += c.unicode() < 0x80 ? c.toLower() : c;
            const QString initials = store::pinyinInitials(name);
            // Keyed by the first column, the expected value is the name, the initials, and the
            // lowercased text with "|" and the initials appended, joined by spaces. The stored 名称,
            // 简拼 and 检索 are joined the same way, so a whole key compares as one string.
            expected.insert(rows.value(0).toString(), QStringList{name, initials, lower + QLatin1Char('|') + initials}.join(QLatin1Char(' ')));
        }
        QMap<QString, QString> stored;
        // Only keys of the current kind are read, so each kind's pass sees nothing of the others.
        QSqlQuery keys = db.exec(QStringLiteral("SELECT 编号, 名称, 简拼, 检索 FROM 检索简拼表 WHERE 种类 = ?"), {kind});
        while (keys.next())
            stored.insert(keys.value(0).toString(), QStringList{keys.value(1).toString(), keys.value(2).toString(),
                                                                keys.value(3).toString()}.join(QLatin1Char(' ')));
        // Each row's expected key must be stored exactly; a code with no key prints "(无)" as the
        // stored side.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            if (stored.value(it.key()) != it.value())
                faults << QStringLiteral("%1 %2: %3 应为 %4").arg(kind, it.key(), stored.value(it.key(), QStringLiteral("(无)")), it.value());
        // The reverse pass finds keys whose code has no row left in the source table.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            if (!expected.contains(it.key()))
                faults << QStringLiteral("%1 %2: 多余 %3").arg(kind, it.key(), it.value());
    }
    // SQLite's trigram table holds each key's search text, and nothing else.
    if (db.isSqlite() && db.one(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"), {store::kSearchTrigrams})) {
        // bound: its text ends in what the trigram table's texts end in
        const QString keyRows = QStringLiteral("SELECT 种类, 编号, 检索 || ?, 种类 || '|' || 编号 FROM 检索简拼表");
        const QString trigramRows = QStringLiteral("SELECT 种类, 编号, 检索, 键 FROM 检索三元组");
        // EXCEPT is run both ways, once for trigram rows a key lacks and once for trigram rows
        // with no key; each direction reports at most three rows.
        for (const auto &[one, other] : {std::pair{keyRows, trigramRows}, std::pair{trigramRows, keyRows}}) {
            // The bound end text is appended to every key's 检索, and 种类|编号 rebuilds the trigram
            // table's key column, so that matching rows are equal column for column.
            QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM (%1 EXCEPT %2) LIMIT 3").arg(one, other), {store::kSearchTrigramTextEnd});
            while (q.next())
                faults << QStringLiteral("%1 %2: 三元组%3 %4").arg(q.value(0).toString(), q.value(1).toString(),
                                                                 one == keyRows ? QStringLiteral("缺少") : QStringLiteral("多余"),
                                                                 q.value(2).toString());
        }
        // EXCEPT compares distinct rows, so a trigram row stored twice passes it; comparing the
        // two row counts catches that case.
        if (const int rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM 检索三元组")).toInt(),
            keys = db.scalar(QStringLiteral("SELECT COUNT(*) FROM 检索简拼表")).toInt();
            rows != keys)
            faults << QStringLiteral("三元组 %1 行, 检索键 %2 行").arg(rows).arg(keys);
        // The store's own count as well, which also finds a row out of its kind's rowids.
        if (const qint64 wrong = store::searchTrigramMismatches(db))
            faults << QStringLiteral("三元组不符 %1 处").arg(wrong);
        // The texts less their first character: row for row, by rowid.
        if (db.one(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"), {store::kSearchLaterTrigrams})) {
            // substr(检索, 2) drops the first character, and rowid stays in the select, so each
            // later-trigram row must sit under the same rowid as its source row.
            const QString whole = QStringLiteral("SELECT rowid, 种类, 编号, substr(检索, 2) FROM 检索三元组");
            const QString later = QStringLiteral("SELECT rowid, 种类, 编号, 检索 FROM 检索后三元组");
            for (const auto &[one, other] : {std::pair{whole, later}, std::pair{later, whole}}) {
                QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM (%1 EXCEPT %2) LIMIT 3").arg(one, other));
                while (q.next())
                    faults << QStringLiteral("%1 %2: 后片三元组%3 %4").arg(q.value(1).toString(), q.value(2).toString(),
                                                                       one == whole ? QStringLiteral("缺少") : QStringLiteral("多余"),
                                                                       q.value(3).toString());
            }
        }
    }
    // An empty list means every check agreed.
    return faults;
}

} // namespace testsupport
