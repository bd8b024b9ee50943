#pragma once
// The lines of the three stock notes — 入库单子表, 出库单子表 and 盘盈损单子表 — hold the same
// columns under their own line-id and note-number columns: one line type, read and written
// one way whatever the note.

#include "store/listquery.h"
#include "store/money.h"
#include "store/numbering.h"

#include <QSqlRecord>
#include <QString>
#include <QVariantMap>
#include <QVariantList>
#include <functional>

namespace store { class Db; }

namespace stock {

struct StockNoteLine {
    qint64 id = 0;              // the line id (0 before it is stored)
    QString goodsCode;          // 物品编号
    QString category;           // 物品类型: the goods' category name
    QString name;               // 物品名称
    QString size;               // 物品规格
    QString unit;               // 物品单位
    double price = 0;           // 物品单价 (a gain/loss line: the stock row's average cost unless changed)
    double quantity = 0;        // 物品数量; negative on a return note, positive on gains and losses alike
    store::Money amount;        // 金额合计 = price × quantity to 4 decimals
};

// Where a note's lines are kept, and its header.
struct NoteLineTable {
    QString table;              // 入库单子表, ...
    QString idColumn;           // 入库单明细编号, ...
    QString numberColumn;       // 入库单编号, ...
    QString headTable;          // 入库单主表, ...
};

// A saved note as its printed layout reads it: the header's fields (its date column as a
// date), the lines' fields with 金额合计 as exact money, and their total.
struct NotePrintData {
    QVariantMap header;
    QList<QVariantMap> lines;
    store::Money total;
};

// price × quantity rounded to 4 decimals: the line amount.
store::Money lineAmount(double price, double quantity);

StockNoteLine noteLineFromRecord(const NoteLineTable &t, const QSqlRecord &r);
// The line's values from 物品编号 to 金额合计, texts cut to their columns: they come from the
// catalogue or another note, whose columns may be wider.
QVariantList noteLineValues(const NoteLineTable &t, const StockNoteLine &l);
void insertNoteLine(store::Db &db, const NoteLineTable &t, const QString &number, const StockNoteLine &l);
// Many lines of one note, in their order, in as few statements as the backend allows.
void insertNoteLines(store::Db &db, const NoteLineTable &t, const QString &number, const QList<StockNoteLine> &lines);
// The lines a note's line statement lists, in its order.
QList<StockNoteLine> noteLines(store::Db &db, const NoteLineTable &t, const store::ListQuery &linesQuery);
// The lines of rows already read (e.g. with the header's lock, store::lockNoteHeader).
QList<StockNoteLine> noteLines(const NoteLineTable &t, QSqlQuery &rows);
int noteLineCount(store::Db &db, const NoteLineTable &t, const QString &number);

// A new note: its number reserved from the head office's counter of the kind and its empty
// header stored, in one transaction.
QString beginNote(store::Db &db, const NoteLineTable &t, store::CounterKind counter);
// A whole note without any window (bench, imports, the demo shop), in one transaction: begun
// as above, its lines written (a zero amount taken as price × quantity), then saved by `save`
// with the note's number. Returns the number.
QString enterNote(store::Db &db, const NoteLineTable &t, store::CounterKind counter, QList<StockNoteLine> lines,
                  const std::function<void(const QString &number)> &save);
// Deletes the note's zero-quantity lines (a save's first write; other notes' lines stay).
void dropZeroLines(store::Db &db, const NoteLineTable &t, const QString &number);
// Fills the saved note's header row: `columns` (fixed names of the header table) take
// `values`. A header row gone missing meanwhile is written whole.
void storeNoteHeader(store::Db &db, const NoteLineTable &t, const QString &number, const QStringList &columns,
                     const QVariantList &values);
// A note's lines and header deleted, in one transaction (the caller's when it has one), when
// the note is still unsaved (reserved by "新增"); a note already saved (by this workstation's
// save whose reply was lost, or another's) is left as it is. Returns whether it was deleted.
bool deleteNote(store::Db &db, const NoteLineTable &t, const QString &number);
// The print data of a note whose header record is head, its lines listed by linesQuery.
NotePrintData notePrintData(store::Db &db, const QSqlRecord &head, const QString &dateField,
                            const store::ListQuery &linesQuery);

} // namespace stock
