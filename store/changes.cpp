/*
 * Works out which table an INSERT, UPDATE, DELETE or REPLACE writes, turns a set of table names
 * into a comma-joined change notice and back, and tells whether a statement's text names any table
 * of a set.
 */
#include "store/changes.h"

#include <QRegularExpression>
#include <QStringList>

namespace store {

QString tableWrittenBy(const QString &sql)
{
    // Most statements are reads: look at the first letter before the expression.
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    // A quick test before the expression: text whose first non-space letter is not I, U, D or R in
    // either case, such as "  select ...", gives empty at once.
    if (i == sql.size() || !QStringLiteral("IUDRiudr").contains(sql.at(i)))
        return {};
    static const QRegularExpression write(
        QStringLiteral("^\\s*(?:INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO|REPLACE\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+"
                       "\"?([^\\s\"(,;]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = write.match(sql);
    // The capture stops at a space, quote, bracket, comma or semicolon, so both "INSERT INTO 表
    // (a)" and "UPDATE \"表\" SET" give 表.
    return m.hasMatch() ? m.captured(1) : QString();
}

QString changePayload(const QSet<QString> &tables)
{
    QStringList names(tables.begin(), tables.end());
    // Sorted so the same set always makes the same payload.
    names.sort();
    return names.join(QLatin1Char(','));
}

QSet<QString> tablesOfPayload(const QString &payload)
{
    const QStringList names = payload.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return QSet<QString>(names.begin(), names.end());
}

bool readsAnyOf(const QString &sql, const QSet<QString> &tables)
{
    if (tables.isEmpty())
        return true;
    for (const QString &t : tables)
        if (sql.contains(t))
            return true;
    return false;
}

} // namespace store
