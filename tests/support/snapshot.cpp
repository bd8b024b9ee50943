/*
 * Turns every schema table into sorted lines of text, one line per row, with the cells of the
 * non-identity columns joined by "|". Each cell is rendered according to its column's type.
 * snapshotDifference walks the tables of the earlier snapshot and names the first row found on
 * only one side, or else a difference in row count.
 */
#include "tests/support/snapshot.h"
#include "store/money.h"
#include "store/schema.h"

#include <QSqlQuery>
#include <algorithm>

namespace testsupport {

namespace {

QString cellText(const store::Column &c, const QVariant &v)
{
    // NULL gets its own mark, so it never compares equal to an empty string.
    if (v.isNull())
        return QStringLiteral("∅");
    switch (c.type) {
    case store::ColumnType::Date:
    case store::ColumnType::DateTime:
        // Date and date-time columns both go through store::toDate and print as an ISO date.
        return store::toDate(v).toString(Qt::ISODate);
    case store::ColumnType::Money:
        return store::Money::fromVariant(v).toDecimalString();
    case store::ColumnType::Float:
        // Floats keep 12 significant digits, so values that differ only beyond that compare equal.
        return QString::number(v.toDouble(), 'g', 12);
    case store::ColumnType::Bit:
        return store::toBool(v) ? QStringLiteral("1") : QStringLiteral("0");
    default: {
        // A password hash is salted anew by every save: only that there is one compares.
        const QString text = v.toString();
        // Any text beginning "$argon2" is replaced by a fixed marker, whatever its column.
        return text.startsWith(QLatin1String("$argon2")) ? QStringLiteral("<password hash>") : text;
    }
    }
}

} // namespace

Snapshot snapshot(store::Db &db)
{
    Snapshot s;
    for (const store::Table &t : store::Schema::instance().tables()) {
        QStringList columns;
        std::vector<const store::Column *> kept;
        for (const store::Column &c : t.columns) {
            if (c.type == store::ColumnType::Identity)
                continue;
            columns << c.name;
            kept.push_back(&c);
        }
        QStringList rows;
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), t.name));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < int(kept.size()); ++i)
                cells << cellText(*kept[size_t(i)], q.value(i));
            rows << cells.join(QLatin1Char('|'));
        }
        // Sorting makes the comparison independent of the order in which the backend returned
        // rows.
        std::sort(rows.begin(), rows.end());
        s.insert(t.name, rows);
    }
    return s;
}

QString snapshotDifference(const Snapshot &before, const Snapshot &after)
{
    // Tables are taken from before; a table missing from after yields an empty list, so each of
    // its rows reports as "only before".
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QStringList &a = it.value();
        const QStringList b = after.value(it.key());
        for (const QString &row : a)
            if (!b.contains(row))
                return QStringLiteral("%1: only before: %2").arg(it.key(), row);
        for (const QString &row : b)
            if (!a.contains(row))
                return QStringLiteral("%1: only after: %2").arg(it.key(), row);
        // A row held twice on one side and once on the other passes both presence loops, so the
        // counts decide; for example {a,a} against {a} reports 2 rows before and 1 after.
        if (a.size() != b.size())
            return QStringLiteral("%1: %2 rows before, %3 after").arg(it.key()).arg(a.size()).arg(b.size());
    }
    return {};
}

} // namespace testsupport
