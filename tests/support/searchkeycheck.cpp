#include "tests/support/searchkeycheck.h"
#include "store/pinyin.h"

#include <QMap>
#include <QSqlQuery>

namespace testsupport {

QStringList searchKeyFaults(store::Db &db)
{
    struct Source { const char *kind, *table, *code, *name; };
    const Source sources[] = {{"客户", "客户信息表", "车牌号码", "客户姓名"},
                              {"物品", "物品信息表", "物品编号", "物品名称"},
                              {"供销商", "供销商信息表", "供销商编号", "供销商名称"},
                              {"服务项目", "服务项目信息表", "服务项目名称", "服务项目名称"}};
    QStringList faults;
    for (const Source &s : sources) {
        const QString kind = QString::fromUtf8(s.kind);
        QMap<QString, QString> expected;   // code -> "name initials"
        QSqlQuery rows = db.exec(QStringLiteral("SELECT %1, %2 FROM %3").arg(QString::fromUtf8(s.code), QString::fromUtf8(s.name),
                                                                             QString::fromUtf8(s.table)));
        while (rows.next()) {
            const QString name = rows.value(1).toString();
            expected.insert(rows.value(0).toString(), name + QLatin1Char(' ') + store::pinyinInitials(name));
        }
        QMap<QString, QString> stored;
        QSqlQuery keys = db.exec(QStringLiteral("SELECT 编号, 名称, 简拼 FROM 检索简拼表 WHERE 种类 = ?"), {kind});
        while (keys.next())
            stored.insert(keys.value(0).toString(), keys.value(1).toString() + QLatin1Char(' ') + keys.value(2).toString());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            if (stored.value(it.key()) != it.value())
                faults << QStringLiteral("%1 %2: %3 应为 %4").arg(kind, it.key(), stored.value(it.key(), QStringLiteral("(无)")), it.value());
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            if (!expected.contains(it.key()))
                faults << QStringLiteral("%1 %2: 多余 %3").arg(kind, it.key(), it.value());
    }
    return faults;
}

} // namespace testsupport
