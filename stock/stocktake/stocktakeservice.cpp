/*
 * Keeps the gain/loss notes and the count sheet over the shared Db. It numbers and creates empty
 * note headers, checks and writes picked lines, turns a saved note into stock movements, and reads
 * notes back for display and print. A note starts with beginCheckNote and takes lines through
 * addCheckLine or deleteCheckLine while its 盘损状态 is blank. saveCheckNote ends it by filling that
 * state; abandonCheckNote ends it by deleting it. The line writes and abandonCheckNote test
 * isCheckNoteSaved inside their own transaction, so a saved note refuses line changes.
 * enterCheckNote runs the whole sequence inside one outer transaction.
 */
#include "stock/stocktake/stocktakeservice.h"
#include "store/displayformat.h"
#include "store/journal.h"
#include "store/ruleerror.h"
#include "store/schema.h"

#include <QRandomGenerator>
#include <QSqlRecord>
#include <QThread>

namespace stock {

using store::Db;
using store::Money;

namespace {

const QString kGainLossHeader = QStringLiteral("盘盈损单主表");
const QString kGainLossLines = QStringLiteral("盘盈损单子表");

// Names the lines table, its line-id and note-number columns and its header table for the shared
// note-line helpers: noteLines, insertNoteLine, deleteNote and the others used below.
const NoteLineTable kGainLossLineTable{kGainLossLines, QStringLiteral("盘点单明细编号"), QStringLiteral("盘点单编号"),
                               QStringLiteral("盘盈损单主表")};

// Zero is tested first, so -0.0 compares equal to 0 and gets the zero text rather than the
// negative one.
void checkPrice(double price)
{
    if (price == 0)
        throw store::RuleError(kCheckPriceZero, QStringLiteral("平均单价"));
    if (price < 0)
        throw store::RuleError(kCheckPriceNegative, QStringLiteral("平均单价"));
}

void checkQuantity(double quantity)
{
    if (quantity == 0)
        throw store::RuleError(kCheckQuantityZero, QStringLiteral("物品数量"));
    if (quantity < 0)
        throw store::RuleError(kCheckQuantityNegative, QStringLiteral("物品数量"));
}

// The next number is the stored maximum plus one, zero-padded to 12 digits: "000000000041" gives
// "000000000042". An empty table makes MAX NULL, which reads as an empty string, so numbering
// starts at 000000000001.
QString nextNumber(Db &db)
{
    const QString last = db.scalar(QStringLiteral("SELECT MAX(盘点单编号) FROM 盘盈损单主表")).toString().trimmed();
    if (last.isEmpty())
        return QStringLiteral("000000000001");
    bool ok = false;
    const qint64 n = last.toLongLong(&ok);
    // A maximum that is not a number, is negative, or is already 999999999999 has no twelve-digit
    // successor. The note is refused rather than wrapping or growing to 13 digits.
    if (!ok || n < 0 || n >= 999999999999LL)
        throw store::RuleError(QStringLiteral("盘点单编号\"%1\"无法再加一,不能建立新的盘点单!").arg(last));
    return QString::number(n + 1).rightJustified(12, QLatin1Char('0'));
}

} // namespace

QString checkState(CheckKind kind)
{
    return kind == CheckKind::Gain ? QStringLiteral("盘盈") : QStringLiteral("盘损");
}

// Retries only a number collision, meaning the insert failed and a header of that number now
// exists. Outside a caller's transaction there are at most 21 attempts (attempt 0 to 20). Any
// other error, or a failure before a number was taken (number empty), is rethrown.
QString beginCheckNote(Db &db)
{
    // Inside a caller's transaction a failed statement cannot be retried.
    const bool nested = db.inTransaction();
    for (int attempt = 0;; ++attempt) {
        QString number;
        try {
            store::Transaction tx(db);
            number = nextNumber(db);
            db.execWrite(QStringLiteral("INSERT INTO 盘盈损单主表 (盘点单编号) VALUES (?)"), {number});
            tx.commit();
            return number;
        } catch (const store::DbError &) {
            // Another workstation wrote the same number first: take the next one, after a
            // moment of random length so two retrying workstations do not meet again.
            if (nested || attempt >= 20 || number.isEmpty()
                || !db.exists(QStringLiteral("SELECT 1 FROM 盘盈损单主表 WHERE 盘点单编号 = ?"), {number}))
                throw;
            // Waits 1 to 24 ms, since bounded excludes its upper limit. The next pass then reads a
            // maximum that includes the other workstation's number.
            QThread::msleep(QRandomGenerator::global()->bounded(1, 25));
        }
    }
}

bool checkNoteExists(Db &db, const QString &number)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 盘盈损单主表 WHERE 盘点单编号 = ?"), {number});
}

bool isCheckNoteSaved(Db &db, const QString &number)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 盘盈损单主表 WHERE 盘点单编号 = ? AND 盘损状态 IS NOT NULL AND 盘损状态 <> ''"),
                     {number});
}

// A saved note is left alone: the early return leaves the transaction uncommitted, and nothing has
// been written by then.
void abandonCheckNote(Db &db, const QString &number)
{
    store::Transaction tx(db);
    if (isCheckNoteSaved(db, number))
        return;
    deleteNote(db, kGainLossLineTable, number);
    tx.commit();
}

// Shared by the display grid, checkLines and the print data, so all three list lines in 盘点单明细编号
// order.
store::ListQuery checkLinesQuery(const QString &number)
{
    return {QStringLiteral("SELECT 盘点单明细编号, 盘点单编号, 物品编号, 品牌, 物品类型, 物品名称, 物品规格, 物品单位, 物品单价, "
                           "物品数量, 金额合计 FROM 盘盈损单子表 WHERE 盘点单编号 = ? ORDER BY 盘点单明细编号"),
            {number}};
}

QList<CheckLine> checkLines(Db &db, const QString &number)
{
    return noteLines(db, kGainLossLineTable, checkLinesQuery(number));
}

int checkLineCount(Db &db, const QString &number)
{
    return noteLineCount(db, kGainLossLineTable, number);
}

PickingKind checkPicking()
{
    PickingKind kind;
    kind.source = GoodsSource::WarehouseStock;
    kind.price = PriceSource::AverageCost;
    kind.priceMask = QStringLiteral("##0.000000");
    kind.buttonSearch = SearchSteps::NameThenSpecs;
    kind.focusQuantity = true;
    return kind;
}

void checkCheckPickerEntry(const QString &goodsCode, const QString &price, const QString &quantity)
{
    // A blank or all-space code is tested before price and quantity, so an empty picker gets the
    // no-goods text first.
    if (goodsCode.trimmed().isEmpty())
        throw store::RuleError(kCheckNoGoodsChosen);
    // Compared as values: "0", "0.000" and "-0" are all nothing.
    checkPrice(store::numberIn(price).value_or(0));
    // Text that does not read as a number becomes 0 and is refused as zero: "abc" in the quantity
    // box gives kCheckQuantityZero.
    checkQuantity(store::numberIn(quantity).value_or(0));
}

std::optional<CheckLine> checkLineOfGoods(Db &db, const QString &number, const QString &goodsCode)
{
    // The goods code is trimmed but the note number is not. If the goods has several lines, the
    // lowest 盘点单明细编号 is returned.
    const auto r = db.one(QStringLiteral("SELECT * FROM 盘盈损单子表 WHERE 物品编号 = ? AND 盘点单编号 = ? "
                                         "ORDER BY 盘点单明细编号"),
                          {goodsCode.trimmed(), number});
    if (!r)
        return std::nullopt;
    return noteLineFromRecord(kGainLossLineTable, *r);
}

void checkGoodsNotOnCheckNote(Db &db, const QString &number, const QString &goodsCode)
{
    if (checkLineOfGoods(db, number, goodsCode))
        throw store::RuleError(kCheckGoodsAlreadyOnNote);
}

// Field checks run before the transaction opens. The amount is always recomputed here, so any
// amount the caller set is replaced.
void addCheckLine(Db &db, const QString &number, CheckLine line)
{
    if (line.goodsCode.trimmed().isEmpty())
        throw store::RuleError(kCheckNoGoodsChosen);
    checkPrice(line.price);
    checkQuantity(line.quantity);
    line.amount = lineAmount(line.price, line.quantity);
    store::Transaction tx(db);
    // The saved-note and duplicate checks come before the insert in the same transaction; a
    // refusal throws before commit, so no line is left.
    if (isCheckNoteSaved(db, number))
        throw store::RuleError(kCheckNoteSaved);
    checkGoodsNotOnCheckNote(db, number, line.goodsCode);
    insertNoteLine(db, kGainLossLineTable, number, line);
    tx.commit();
}

void deleteCheckLine(Db &db, const QString &number, qint64 lineId)
{
    store::Transaction tx(db);
    if (isCheckNoteSaved(db, number))
        throw store::RuleError(kCheckNoteSaved);
    // Matching both the note number and the line id means a line id from another note deletes
    // nothing here.
    db.execWrite(QStringLiteral("DELETE FROM 盘盈损单子表 WHERE 盘点单编号 = ? AND 盘点单明细编号 = ?"), {number, lineId});
    tx.commit();
}

void checkWarehouseChange(Db &db, const QString &number)
{
    // Only the count matters: any line, even one of zero quantity, locks the warehouse.
    if (checkLineCount(db, number) > 0)
        throw store::RuleError(kCheckWarehouseLocked, QStringLiteral("盘点仓库"));
}

std::vector<GoodsMovement> saveCheckNote(Db &db, const CheckHeader &header, const QString &operatorName)
{
    const QString warehouse = header.warehouse.trimmed();
    if (warehouse.isEmpty())
        throw store::RuleError(kCheckWarehouseRequired, QStringLiteral("盘点仓库"));
    const QString actualNumber = header.actualNumber.trimmed(), handler = header.handler.trimmed();
    // 制单人 is cut to the column width rather than refused. The warehouse, 实际单号, 摘要 and 经办人 must fit
    // their columns or the save is refused before any write.
    const QString clerk = store::cutToColumn(kGainLossHeader, QStringLiteral("制单人"), operatorName);
    store::requireColumnWidths(kGainLossHeader,
                               {QStringLiteral("仓库"), QStringLiteral("实际单号"), QStringLiteral("摘要"),
                                QStringLiteral("经办人")},
                               {warehouse, actualNumber, header.remark, handler},
                               {{QStringLiteral("仓库"), QStringLiteral("盘点仓库")},
                                {QStringLiteral("经办人"), QStringLiteral("经办员")}});

    store::Transaction tx(db);
    // Held until the end, so the same note saved twice at once moves the stock once.
    const auto head = db.one(QStringLiteral("SELECT 盘损状态 FROM 盘盈损单主表 WHERE 盘点单编号 = ?%1").arg(db.forUpdate()),
                             {header.number});
    // Only a non-blank 盘损状态 refuses the save; a number with no header row passes this check.
    if (head && !head->value(0).toString().trimmed().isEmpty())
        throw store::RuleError(QStringLiteral("该盘点单已经保存,不能重复保存!"));

    StockNote note;
    note.movement = header.kind == CheckKind::Gain ? Movement::Gain : Movement::Loss;
    note.number = header.number;
    // An invalid date becomes today, both for the stock movement and for the stored 盘点日期.
    note.date = header.date.isValid() ? header.date : QDate::currentDate();
    note.warehouse = warehouse;
    note.handler = handler;
    note.operatorName = operatorName;
    for (const CheckLine &l : checkLines(db, header.number)) {
        // Zero lines are skipped here and deleted below, so they never move stock. An all-zero
        // note counts as empty: two lines of quantity 0 give kCheckNoLines.
        if (l.quantity == 0)
            continue;
        // A negative line would turn a loss into a gain.
        if (l.quantity < 0)
            throw store::RuleError(kCheckQuantityNegative, QStringLiteral("物品数量"));
        note.lines.push_back({l.goodsCode, l.quantity, l.amount, l.name, l.size});
    }
    if (note.lines.empty())
        throw store::RuleError(kCheckNoLines);
    // A loss takes no more than the warehouse holds, checked against the rows held locked.
    if (header.kind == CheckKind::Loss)
        note.refuseShortage = StockNote::Shortage{QStringLiteral("盘亏"), QStringLiteral("盘点物品")};

    // Zero lines are deleted only after every line has passed the checks above.
    dropZeroLines(db, kGainLossLineTable, header.number);
    // The movements applyStockNote returns are handed back to the caller unchanged.
    std::vector<GoodsMovement> moved = applyStockNote(db, note);

    const QString state = checkState(header.kind);
    // Filling 盘损状态 is what isCheckNoteSaved tests, so from here addCheckLine, deleteCheckLine and
    // abandonCheckNote treat the note as saved.
    storeNoteHeader(db, kGainLossLineTable, header.number,
                    {QStringLiteral("盘点日期"), QStringLiteral("仓库"), QStringLiteral("盘损状态"), QStringLiteral("实际单号"),
                     QStringLiteral("摘要"), QStringLiteral("制单人"), QStringLiteral("经办人")},
                    {note.date, warehouse, state, actualNumber, header.remark, clerk, handler});
    store::writeJournal(db,
                        header.kind == CheckKind::Gain ? QStringLiteral("增加盘盈单  %1").arg(header.number)
                                                       : QStringLiteral("增加盘损单 %1").arg(header.number),
                        operatorName);
    tx.commit();
    return moved;
}

// beginCheckNote runs inside this outer transaction and sees it as nested, so a number collision
// is rethrown rather than retried.
QString enterCheckNote(Db &db, CheckHeader header, const QList<CheckLine> &lines, const QString &operatorName)
{
    store::Transaction tx(db);
    header.number = beginCheckNote(db);
    // Amounts are recomputed as price × quantity before insertion. These lines then meet only
    // saveCheckNote's checks.
    QList<CheckLine> priced = lines;
    for (CheckLine &l : priced)
        l.amount = lineAmount(l.price, l.quantity);
    insertNoteLines(db, kGainLossLineTable, header.number, priced);
    saveCheckNote(db, header, operatorName);
    tx.commit();
    return header.number;
}

std::optional<CheckPrintData> checkNoteForPrint(Db &db, const QString &number)
{
    // A blank number returns nothing without a query. An unsaved header (blank 盘损状态) also returns
    // nothing, so only saved notes print.
    if (number.trimmed().isEmpty())
        return std::nullopt;
    const auto head = db.one(QStringLiteral("SELECT * FROM 盘盈损单主表 WHERE 盘点单编号 = ? AND 盘损状态 IS NOT NULL "
                                            "AND 盘损状态 <> ''"),
                             {number});
    if (!head)
        return std::nullopt;
    return notePrintData(db, *head, QStringLiteral("盘点日期"), checkLinesQuery(number));
}

store::ListQuery countSheetQuery(const QString &warehouse, const QString &category)
{
    // A condition is added only for a non-blank input, so two blanks list every stock row. For
    // example ("W1", "") gives "WHERE 仓库 = ?" with one parameter.
    const QString w = warehouse.trimmed(), c = category.trimmed();
    QStringList where;
    QVariantList params;
    if (!c.isEmpty()) {
        where << QStringLiteral("物品类型 = ?");
        params << c;
    }
    if (!w.isEmpty()) {
        where << QStringLiteral("仓库 = ?");
        params << w;
    }
    QString sql = QStringLiteral("SELECT * FROM 物品库存表");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY 物品编号, 仓库");
    return {sql, params};
}

QList<QVariantMap> countSheetRows(Db &db, const store::ListQuery &query, const std::function<void(int)> &progress)
{
    static const QStringList fields = {QStringLiteral("物品编号"), QStringLiteral("物品名称"), QStringLiteral("物品规格"),
                                       QStringLiteral("物品单位"), QStringLiteral("平均成本"), QStringLiteral("物品数量"),
                                       QStringLiteral("总成本"), QStringLiteral("仓库")};
    QSqlQuery rows = db.exec(query.sql, query.params);
    QList<int> columns;
    const QSqlRecord shape = rows.record();
    for (const QString &f : fields)
        columns << shape.indexOf(f);
    QList<QVariantMap> result;
    while (rows.next()) {
        QVariantMap row;
        for (int i = 0; i < fields.size(); ++i)
            row.insert(fields.at(i), rows.value(columns.at(i)));
        // 总成本 is passed through Money, so the sheet gets a money value rather than the raw column
        // value.
        row.insert(QStringLiteral("总成本"), Money::fromVariant(row.value(QStringLiteral("总成本"))).toVariant());
        result << row;
        // Progress is reported at 500, 1000 and so on. A sheet of under 500 rows never calls it,
        // and the last partial block is not reported.
        if (progress && result.size() % 500 == 0)
            progress(int(result.size()));
    }
    return result;
}

} // namespace stock
