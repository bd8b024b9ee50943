/*
 * Reads and writes the lines of the three stock notes through one NoteLineTable. That table names
 * each note's line table, id column, number column and header table, so every statement is built
 * from those names and the same eight line columns. noteLineValues fixes the value order that
 * insertNoteLine and insertNoteLines pair with their column lists. A note starts with beginNote,
 * which reserves a number and an empty header row; enterNote runs that, the lines and the caller's
 * save in one transaction. dropZeroLines and storeNoteHeader queue a save's writes with execLater,
 * and deleteNote refuses a note already saved.
 */
#include "stock/noteline.h"
#include "store/reservednotes.h"

#include "store/blankdb.h"
#include "store/db.h"
#include "store/rowinsert.h"
#include "store/schema.h"

namespace stock {

store::Money lineAmount(double price, double quantity)
{
    // Multiplies first and rounds once: 12.5 × 4 gives 50, and 0.33333 × 3 gives 0.99999, which
    // becomes 1.0000 at four decimals.
    return store::Money::fromDouble(price * quantity);
}

StockNoteLine noteLineFromRecord(const NoteLineTable &t, const QSqlRecord &r)
{
    StockNoteLine l;
    // The id comes from the note's own id column; the other columns have the same names in all
    // three line tables.
    l.id = r.value(t.idColumn).toLongLong();
    // Only the goods code is trimmed; the other texts are kept as stored.
    l.goodsCode = r.value(QStringLiteral("物品编号")).toString().trimmed();
    l.category = r.value(QStringLiteral("物品类型")).toString();
    l.name = r.value(QStringLiteral("物品名称")).toString();
    l.size = r.value(QStringLiteral("物品规格")).toString();
    l.unit = r.value(QStringLiteral("物品单位")).toString();
    l.price = r.value(QStringLiteral("物品单价")).toDouble();
    l.quantity = r.value(QStringLiteral("物品数量")).toDouble();
    l.amount = store::Money::fromVariant(r.value(QStringLiteral("金额合计")));
    return l;
}

QVariantList noteLineValues(const NoteLineTable &t, const StockNoteLine &l)
{
    // Each text is cut to its column's width in the line table t.table, not in the table the text
    // came from.
    const auto cut = [&](const char *column, const QString &text) {
        return store::cutToColumn(t.table, QString::fromUtf8(column), text);
    };
    // The order must stay goods code, category, name, size, unit, price, quantity, amount, because
    // both insert functions put the note number in front and pair the result with column lists in
    // this order. Price and quantity go uncut.
    return {cut("物品编号", l.goodsCode.trimmed()), cut("物品类型", l.category), cut("物品名称", l.name),
            cut("物品规格", l.size), cut("物品单位", l.unit), l.price, l.quantity, l.amount.toVariant()};
}

void insertNoteLine(store::Db &db, const NoteLineTable &t, const QString &number, const StockNoteLine &l)
{
    // The number is the first value, matching %2 ahead of 物品编号; the nine placeholders are the
    // number plus noteLineValues' eight values.
    QVariantList values{number};
    values << noteLineValues(t, l);
    // Table and column names come from the three fixed descriptions, never from input.
    db.execWrite(QStringLiteral("INSERT INTO %1 (%2, 物品编号, 物品类型, 物品名称, 物品规格, 物品单位, 物品单价, 物品数量, "
                                "金额合计) VALUES (?,?,?,?,?,?,?,?,?)")
                     .arg(t.table, t.numberColumn),
                 values);
}

void insertNoteLines(store::Db &db, const NoteLineTable &t, const QString &number, const QList<StockNoteLine> &lines)
{
    QList<QVariantList> rows;
    rows.reserve(lines.size());
    for (const StockNoteLine &l : lines)
        rows.append(QVariantList{number} + noteLineValues(t, l));
    store::insertRows(db, t.table,
                      {t.numberColumn, QStringLiteral("物品编号"), QStringLiteral("物品类型"), QStringLiteral("物品名称"),
                       QStringLiteral("物品规格"), QStringLiteral("物品单位"), QStringLiteral("物品单价"),
                       QStringLiteral("物品数量"), QStringLiteral("金额合计")},
                      rows);
}

QList<StockNoteLine> noteLines(store::Db &db, const NoteLineTable &t, const store::ListQuery &linesQuery)
{
    QSqlQuery rows = db.exec(linesQuery.sql, linesQuery.params);
    // Runs the statement and leaves the reading to the overload below.
    return noteLines(t, rows);
}

QList<StockNoteLine> noteLines(const NoteLineTable &t, QSqlQuery &rows)
{
    QList<StockNoteLine> lines;
    // Reads from the query's current position to its end, so rows is left exhausted; a query with
    // no rows gives an empty list.
    while (rows.next())
        lines << noteLineFromRecord(t, rows.record());
    return lines;
}

int noteLineCount(store::Db &db, const NoteLineTable &t, const QString &number)
{
    // Counts every line stored under the number, zero-quantity lines included.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(t.table, t.numberColumn), {number}).toInt();
}

QString beginNote(store::Db &db, const NoteLineTable &t, store::CounterKind counter)
{
    // The reservation and the header insert commit together; if either throws, commit is never
    // reached.
    store::Transaction tx(db);
    const QString number = store::reserveNumber(db, counter, store::kHeadOfficeCode).number;
    // The header row holds only its number; storeNoteHeader fills the rest later.
    db.execWrite(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(t.headTable, t.numberColumn), {number});
    tx.commit();
    return number;
}

QString enterNote(store::Db &db, const NoteLineTable &t, store::CounterKind counter, QList<StockNoteLine> lines,
                  const std::function<void(const QString &number)> &save)
{
    // beginNote opens its own Transaction inside this one; the lines and save's writes commit only
    // with this outer commit.
    store::Transaction tx(db);
    const QString number = beginNote(db, t, counter);
    // lines is a copy, so filling amounts leaves the caller's list unchanged. A line with amount
    // 0, price 3 and quantity 4 is written with 12; a line with a nonzero amount keeps it even if
    // it differs from price × quantity.
    for (StockNoteLine &l : lines)
        if (l.amount.isZero())
            l.amount = lineAmount(l.price, l.quantity);
    insertNoteLines(db, t, number, lines);
    // save runs after the lines are in and inside the transaction; if it throws, commit is
    // skipped.
    save(number);
    tx.commit();
    return number;
}

void dropZeroLines(store::Db &db, const NoteLineTable &t, const QString &number)
{
    // Queued with execLater and not waited for; only lines of this number whose quantity is
    // exactly 0 are deleted.
    db.execLater(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND 物品数量 = 0").arg(t.table, t.numberColumn), {number});
}

void storeNoteHeader(store::Db &db, const NoteLineTable &t, const QString &number, const QStringList &columns,
                     const QVariantList &values)
{
    QStringList assignments;
    // With columns {A, B} the statement reads "INSERT INTO head (number, A, B) VALUES (?,?,?) ON
    // CONFLICT (number) DO UPDATE SET A = excluded.A, B = excluded.B". It is bound to the number
    // followed by values, so values needs one entry per column, in the same order.
    for (const QString &c : columns)
        assignments << QStringLiteral("%1 = excluded.%1").arg(c);
    // One statement whose answer nobody waits for, whether the note's row is there yet or not.
    // Table and column names come from the services' fixed lists, never from input.
    db.execLater(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?%4) ON CONFLICT (%2) DO UPDATE SET %5")
                     .arg(t.headTable, t.numberColumn, columns.join(QStringLiteral(", ")),
                          QStringLiteral(",?").repeated(columns.size()), assignments.join(QStringLiteral(", "))),
                 QVariantList{number} << values);
}

bool deleteNote(store::Db &db, const NoteLineTable &t, const QString &number)
{
    store::Transaction tx(db);
    // A Saved note returns false before any delete, leaving the transaction uncommitted.
    if (store::lockNoteHeader(db, t.headTable, number) == store::NoteState::Saved)
        return false;
    // The lines are deleted before their header, both in this transaction.
    db.execWrite(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.table, t.numberColumn), {number});
    db.execWrite(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.headTable, t.numberColumn), {number});
    tx.commit();
    return true;
}

NotePrintData notePrintData(store::Db &db, const QSqlRecord &head, const QString &dateField,
                            const store::ListQuery &linesQuery)
{
    NotePrintData data;
    // Every header field is copied as read; the date field is then overwritten with its toDate
    // form.
    for (int i = 0; i < head.count(); ++i)
        data.header.insert(head.fieldName(i), head.value(i));
    data.header.insert(dateField, store::toDate(head.value(dateField)));
    QSqlQuery rows = db.exec(linesQuery.sql, linesQuery.params);
    while (rows.next()) {
        QVariantMap line;
        const QSqlRecord r = rows.record();
        for (int i = 0; i < r.count(); ++i)
            line.insert(r.fieldName(i), r.value(i));
        // Each line's 金额合计 is replaced with exact Money and added to total; with no lines, total
        // stays a default Money.
        const store::Money amount = store::Money::fromVariant(r.value(QStringLiteral("金额合计")));
        line.insert(QStringLiteral("金额合计"), amount.toVariant());
        data.total += amount;
        data.lines << line;
    }
    return data;
}

} // namespace stock
