/*
 * Finds, locks and clears note numbers reserved in a header table but never saved. Each kind in
 * reservedNoteKinds() names its header table, an optional line table, its key, a mark column and
 * the columns only a save fills; a header row whose saved columns are all NULL counts as reserved.
 * lockNoteHeader reads one header with db.forUpdate() and tells Missing, Reserved or Saved.
 * sweepReservedNotes first stamps an unsaved row's mark column with the sweep time, and a later
 * sweep at least a day after that stamp deletes the row and its lines and journals the removal.
 */
#include "store/reservednotes.h"
#include "store/journal.h"

#include <algorithm>

namespace store {

namespace {

// A sweep's mark is this prefix followed by the sweep time in kMarkFormat; marks without the
// prefix are never touched.
const QString kMarkPrefix = QStringLiteral("预留未保存@");
const QString kMarkFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The condition that none of the kind's saved columns is filled, e.g. 入库日期 IS NULL AND 入库类型 IS
// NULL AND 制单人 IS NULL.
QString neverSaved(const ReservedNoteKind &k)
{
    QStringList terms;
    for (const QString &c : k.savedColumns)
        terms << c + QStringLiteral(" IS NULL");
    return terms.join(QStringLiteral(" AND "));
}

} // namespace

const QList<ReservedNoteKind> &reservedNoteKinds()
{
    auto s = [](const char *t) { return QString::fromUtf8(t); };
    static const QList<ReservedNoteKind> kinds{
        {s("入库单"), s("入库单主表"), s("入库单子表"), s("入库单编号"), s("摘要"), {s("入库日期"), s("入库类型"), s("制单人")}},
        {s("出库单"), s("出库单主表"), s("出库单子表"), s("出库单编号"), s("摘要"), {s("出库日期"), s("出库类型"), s("制单人")}},
        {s("盘点单"), s("盘盈损单主表"), s("盘盈损单子表"), s("盘点单编号"), s("摘要"), {s("盘点日期"), s("盘损状态"), s("制单人")}},
        {s("托修单"), s("托修单主表"), s("托修单子表"), s("托修单编号"), s("备注"), {s("接车时间"), s("车牌号码"), s("制单员")}},
        {s("结算单"), s("结算单主表"), s("结算单子表"), s("结算单编号"), s("备注"), {s("车牌号码"), s("整单金额合计"), s("制单员")}},
        // A service note is reserved with its date; only the save gives it a plate and a type.
        {s("美容单"), s("美容单主表"), QString(), s("美容单编号"), s("摘要"), {s("车牌号码"), s("类型")}},
    };
    return kinds;
}

NoteState lockNoteHeader(Db &db, const QString &headerTable, const QString &number, const ListQuery *then,
                         QSqlQuery *thenRows)
{
    // The kind is picked by its header table; an unknown table throws before any statement is
    // sent.
    const auto kind = std::find_if(reservedNoteKinds().begin(), reservedNoteKinds().end(),
                                   [&](const ReservedNoteKind &k) { return k.header == headerTable; });
    if (kind == reservedNoteKinds().end())
        throw DbError(QStringLiteral("未知的单据表 %1").arg(headerTable));
    QList<QPair<QString, QVariantList>> statements{
        {QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
             .arg(kind->savedColumns.join(QStringLiteral(", ")), kind->header, kind->key, db.forUpdate()),
         {number}}};
    // The caller's statement goes in the same round trip as the lock; its answer reaches thenRows
    // whatever state the note turns out to be in.
    if (then)
        statements.append({then->sql, then->params});
    std::vector<QSqlQuery> answers = db.execTogether(statements);
    if (then && thenRows)
        *thenRows = std::move(answers.back());
    QSqlQuery &lock = answers.front();
    // No row: the number was never reserved, or a sweep removed it.
    if (!lock.next())
        return NoteState::Missing;
    const QSqlRecord row = lock.record();
    // One filled saved column is enough for the note to count as saved.
    for (int i = 0; i < row.count(); ++i)
        if (!row.value(i).isNull())
            return NoteState::Saved;
    return NoteState::Reserved;
}

QStringList unsavedReservedNotes(Db &db)
{
    QStringList found;
    for (const ReservedNoteKind &k : reservedNoteKinds()) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1").arg(k.key, k.header, neverSaved(k)));
        while (q.next())
            found << k.header + QStringLiteral(": ") + q.value(0).toString();
    }
    return found;
}

SweepResult sweepReservedNotes(Db &db, const QString &operatorName, const QDateTime &now)
{
    SweepResult result;
    Transaction tx(db);
    for (const ReservedNoteKind &k : reservedNoteKinds()) {
        const QString unsaved = neverSaved(k);
        QList<std::pair<QString, QString>> rows;   // number, mark
        {
            // The rows are collected first, and this scope ends the reading query, so the updates
            // and deletes below run only after it.
            QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4").arg(k.key, k.mark, k.header, unsaved));
            while (q.next())
                rows.append({q.value(0).toString(), q.value(1).isNull() ? QString() : q.value(1).toString()});
        }
        for (const auto &[number, mark] : rows) {
            if (mark.isEmpty()) {
                // The stamp applies only while the mark is still NULL and the note still unsaved,
                // so a row saved since the read is counted 0.
                result.marked += db.execWrite(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 IS NULL AND %4")
                                                  .arg(k.header, k.mark, k.key, unsaved),
                                              {kMarkPrefix + now.toString(kMarkFormat), number});
                continue;
            }
            if (!mark.startsWith(kMarkPrefix))
                continue;   // not a mark of ours: leave the row as it is
            const QDateTime seen = QDateTime::fromString(mark.mid(kMarkPrefix.size()), kMarkFormat);
            // An unparsable mark is left alone; a row marked at 09:00 is deleted only by a sweep
            // at 09:00 the next day or later.
            if (!seen.isValid() || seen.addDays(1) > now)
                continue;
            // The conditions again: a save between the read and here keeps its note.
            if (db.execWrite(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND %4").arg(k.header, k.key, k.mark, unsaved),
                             {number, mark})
                == 0)
                continue;
            // The service note kind has an empty line table name, so only its header row is
            // deleted.
            if (!k.lines.isEmpty())
                db.execWrite(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(k.lines, k.key), {number});
            writeJournal(db, QStringLiteral("清除未保存的预留单号:%1%2").arg(k.noun, number), operatorName);
            ++result.removed;
        }
    }
    tx.commit();
    return result;
}

} // namespace store
