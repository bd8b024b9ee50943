#pragma once
// Note headers reserved on "新增" and never saved (a workstation that crashed or lost its
// power while a note was open). Lists already leave them out (they have no date, plate or
// type); the sweep removes them once they have been lying there for a day, so that a note
// another workstation is still filling in today is never touched.
//
// A sweep marks each unsaved header it finds with the time it first saw it, in the
// header's remark column (every save of the note writes that column over), and removes a
// header whose mark is a day old: header and lines, in one transaction, with a journal
// entry per note. A number given again (the gain/loss counter) starts unmarked.

#include "store/db.h"
#include "store/listquery.h"

#include <QDateTime>

namespace store {

struct ReservedNoteKind {
    QString noun;               // 入库单, as the journal names it
    QString header;             // 入库单主表
    QString lines;              // 入库单子表
    QString key;                // 入库单编号
    QString mark;               // the remark column the sweep marks
    QStringList savedColumns;   // every save writes at least one of these; all empty: never saved
};
const QList<ReservedNoteKind> &reservedNoteKinds();

// Where a note stands, as a save or an abandon sees it inside its transaction.
enum class NoteState {
    Missing,    // no header row under the number
    Reserved,   // the header reserved by "新增", never saved
    Saved,      // a save wrote it
};
// The state of the note `number` of the kind whose header table is `headerTable`; on PostgreSQL
// its header row stays locked to the end of the caller's transaction (SQLite's write
// transaction holds the whole file), so the same note saved twice at once, or saved again
// after a reply that was lost, is seen saved by the second save.
// then: a read sent in the same round trip right after the lock (the note's lines), its rows
// left in *thenRows.
NoteState lockNoteHeader(Db &db, const QString &headerTable, const QString &number, const ListQuery *then = nullptr,
                         QSqlQuery *thenRows = nullptr);

// "kind.header: number" of every header reserved and never saved, for checks and tests.
QStringList unsavedReservedNotes(Db &db);

struct SweepResult {
    int marked = 0;     // first seen by this sweep
    int removed = 0;    // a day old, removed
};
// Marks what is new and removes what is a day old, as of now. Throws DbError, having
// changed nothing, when the database fails.
SweepResult sweepReservedNotes(Db &db, const QString &operatorName, const QDateTime &now = QDateTime::currentDateTime());

} // namespace store
