/*
 * Implements the stock-in note service on the shared note-line helpers, all keyed by
 * kStockInLineTable. While a note is open, its lines are written one at a time: picked, changed,
 * scanned, or copied from a transfer stock-out note. saveStockInNote then locks the header row,
 * checks the transfer and return rules again, moves the stock and fills the header in one
 * transaction. Refusals are store::RuleError exceptions that carry the user's text and, where
 * given, the box name. Writes that span several statements run in a store::Transaction that is
 * committed only at their end.
 */
#include "stock/stockin/stockinservice.h"
#include "store/blankdb.h"
#include "store/ruleerror.h"

#include "store/journal.h"
#include "store/numbering.h"
#include "store/reservednotes.h"
#include "store/schema.h"

namespace stock {

using store::Db;
using store::Money;

namespace {

const QString kStockInLines = QStringLiteral("入库单子表");
const QString kStockInHeader = QStringLiteral("入库单主表");

// Bundles the line table, its line-id and note-number columns, and the header table for the shared
// helpers.
const NoteLineTable kStockInLineTable{kStockInLines, QStringLiteral("入库单明细编号"), QStringLiteral("入库单编号"), kStockInHeader};

const QString kTransferOut = QStringLiteral("调拨出库");

// A stock-out note may be received by a transfer-in only when it is an "调拨出库" note that
// no saved stock-in note has received yet. A saved note carries its in-type (an open one
// has only its number), and a transfer-in records the note it received in 实际单号.
// `lock` holds the stock-out header row until the transaction ends, so a second save of
// the same transfer waits and then sees the first.
void checkTransferSource(Db &db, const QString &number, const QString &stockOutNumber, bool lock)
{
    // With lock set, db.forUpdate() is appended to the query.
    const auto head = db.one(QStringLiteral("SELECT 出库类型 FROM 出库单主表 WHERE 出库单编号 = ?%1")
                                 .arg(lock ? db.forUpdate() : QString()),
                             {stockOutNumber});
    // A missing stock-out note and one of another type get the same refusal.
    if (!head || head->value(0).toString().trimmed() != kTransferOut)
        throw store::RuleError(kNotATransferOut, QStringLiteral("实际单号"));
    // Excluding this note's own number keeps it from counting as an earlier receiver. ORDER BY
    // makes the message name the lowest receiving number.
    const QVariant received = db.scalar(QStringLiteral("SELECT 入库单编号 FROM 入库单主表 WHERE 入库类型 = ? AND 实际单号 = ? "
                                                       "AND 入库单编号 <> ? ORDER BY 入库单编号"),
                                        {kTransferIn, stockOutNumber, number});
    if (received.isValid())
        throw store::RuleError(transferAlreadyReceived(received.toString().trimmed()), QStringLiteral("实际单号"));
}

void checkQuantity(const QString &inType, double quantity)
{
    // Example: on a return note, 5 is refused and -5 is accepted; 0 is refused on every note.
    if (quantity == 0)
        throw store::RuleError(kQuantityZero, QStringLiteral("物品数量"));
    if (isReturnType(inType) && quantity > 0)
        throw store::RuleError(kReturnNeedsNegative, QStringLiteral("物品数量"));
}

} // namespace

QString transferAlreadyReceived(const QString &stockInNumber)
{
    return QStringLiteral("该调拨出库单已经由入库单%1入库,不能重复入库!").arg(stockInNumber);
}

QStringList stockInTypes()
{
    // This order is the order of the entry form's combo box.
    return {kPurchaseIn, kTransferIn, kReturnOut};
}

StockInLine lineForGoods(const Goods &goods, double price, double quantity)
{
    StockInLine l;
    l.goodsCode = goods.code;
    l.category = goods.category;
    l.name = goods.name;
    l.size = goods.specs;
    l.unit = goods.unit;
    l.price = price;
    l.quantity = quantity;
    l.amount = lineAmount(price, quantity);
    return l;
}

QString beginStockInNote(Db &db)
{
    // The number comes from the stock-in counter.
    return beginNote(db, kStockInLineTable, store::CounterKind::StockIn);
}

void abandonStockInNote(Db &db, const QString &number)
{
    deleteNote(db, kStockInLineTable, number);
}

store::ListQuery stockInLinesQuery(const QString &number)
{
    return {QStringLiteral("SELECT 入库单明细编号, 入库单编号, 物品编号, 物品类型, 物品名称, 物品规格, 物品单位, 物品单价, "
                           "物品数量, 金额合计 FROM 入库单子表 WHERE 入库单编号 = ? ORDER BY 入库单明细编号"),
            {number}};
}

QList<StockInLine> stockInLines(Db &db, const QString &number)
{
    // Uses the same query as the grid, so a line read here matches a grid row by id.
    return noteLines(db, kStockInLineTable, stockInLinesQuery(number));
}

bool noteHasGoods(Db &db, const QString &number, const QString &goodsCode)
{
    // The goods code is trimmed; the note number is not.
    return db.exists(QStringLiteral("SELECT 1 FROM 入库单子表 WHERE 物品编号 = ? AND 入库单编号 = ?"),
                     {goodsCode.trimmed(), number});
}

int lineCount(Db &db, const QString &number)
{
    return noteLineCount(db, kStockInLineTable, number);
}

void addPickedLine(Db &db, const QString &number, const QString &inType, StockInLine line)
{
    // Checks that need no database run before the transaction opens.
    if (line.goodsCode.trimmed().isEmpty())
        throw store::RuleError(kNoGoodsChosen);
    checkQuantity(inType, line.quantity);
    line.amount = lineAmount(line.price, line.quantity);
    store::Transaction tx(db);
    // The duplicate check is repeated inside the transaction, right before the insert, although
    // the picker already ran it when the goods was picked.
    checkGoodsNotOnNote(db, number, line.goodsCode);
    insertNoteLine(db, kStockInLineTable, number, line);
    tx.commit();
}

void changeLine(Db &db, const QString &number, const QString &inType, qint64 lineId, StockInLine line)
{
    if (line.goodsCode.trimmed().isEmpty())
        throw store::RuleError(kNoGoodsChosen);
    // Unlike adding, changing refuses a zero price.
    if (line.price == 0)
        throw store::RuleError(kPriceZero, QStringLiteral("实际单价"));
    checkQuantity(inType, line.quantity);
    line.amount = lineAmount(line.price, line.quantity);
    // The UPDATE's SET columns must follow the order noteLineValues produces; the number and line
    // id then fill the WHERE. A line id that belongs to another note updates nothing.
    QVariantList values = noteLineValues(kStockInLineTable, line);
    values << number << lineId;
    db.execWrite(QStringLiteral("UPDATE 入库单子表 SET 物品编号 = ?, 物品类型 = ?, 物品名称 = ?, 物品规格 = ?, 物品单位 = ?, "
                                "物品单价 = ?, 物品数量 = ?, 金额合计 = ? WHERE 入库单编号 = ? AND 入库单明细编号 = ?"),
                 values);
}

void deleteLine(Db &db, const QString &number, qint64 lineId)
{
    // Both the number and the id must match, so a line id from another note deletes nothing.
    db.execWrite(QStringLiteral("DELETE FROM 入库单子表 WHERE 入库单编号 = ? AND 入库单明细编号 = ?"), {number, lineId});
}

std::optional<StockInLine> addLineByBarcode(Db &db, const QString &number, const QString &inType, const QString &barcode)
{
    // An unknown barcode, or a code without a catalogue row, adds nothing and returns no line.
    const QString goodsCode = goodsOfBarcode(db, {}, barcode);
    if (goodsCode.isEmpty())
        return std::nullopt;
    const std::optional<Goods> goods = goodsByCode(db, goodsCode);
    if (!goods)
        return std::nullopt;
    StockInLine line = lineForGoods(*goods, goods->purchasePrice.toDouble(), isReturnType(inType) ? -1 : 1);
    // Example: a purchase price of 12.50 on a return note gives quantity -1 and amount -12.50; on
    // any other note it gives 1 and 12.50.
    line.amount = isReturnType(inType) ? -goods->purchasePrice : goods->purchasePrice;
    // addPickedLine's duplicate check is not made here, so scanning the same goods twice adds two
    // lines.
    insertNoteLine(db, kStockInLineTable, number, line);
    return line;
}

int copyTransferLines(Db &db, const QString &number, const QString &stockOutNumber)
{
    const QString from = stockOutNumber.trimmed();
    // Rows come ordered by goods code and then line id, and the copies are inserted in that order.
    QSqlQuery rows = db.exec(QStringLiteral("SELECT 物品编号, 物品类型, 物品名称, 物品规格, 物品单位, 物品单价, 物品数量, 金额合计 "
                                            "FROM 出库单子表 WHERE 出库单编号 = ? ORDER BY 物品编号, 出库单明细编号"),
                             {from});
    QList<StockInLine> copies;
    while (rows.next()) {
        StockInLine l;
        l.goodsCode = rows.value(0).toString().trimmed();
        l.category = rows.value(1).toString();
        l.name = rows.value(2).toString();
        l.size = rows.value(3).toString();
        l.unit = rows.value(4).toString();
        l.price = rows.value(5).toDouble();
        l.quantity = rows.value(6).toDouble();
        // The stored amount is copied as it is, not recomputed.
        l.amount = Money::fromVariant(rows.value(7));
        copies << l;
    }
    // An empty or unknown stock-out number yields no rows and is refused before anything is
    // written.
    if (copies.isEmpty())
        throw store::RuleError(kNoTransferLines, QStringLiteral("实际单号"));
    store::Transaction tx(db);
    // The check runs unlocked here; the save repeats it with the stock-out header row locked.
    checkTransferSource(db, number, from, false);
    // Every existing line goes first. For example, a note with three picked lines that copies a
    // two-line stock-out note ends with two lines.
    db.execWrite(QStringLiteral("DELETE FROM 入库单子表 WHERE 入库单编号 = ?"), {number});
    insertNoteLines(db, kStockInLineTable, number, copies);
    tx.commit();
    return int(copies.size());
}

PickingKind stockInPicking(const QString &inType)
{
    PickingKind kind;
    kind.price = PriceSource::PurchasePrice;
    kind.priceMask = QStringLiteral("##0.00##");
    kind.buttonSearch = SearchSteps::BarcodeFirst;
    // A transfer arrives at the price it left with, so only the quantity is focused.
    kind.focusQuantity = inType == kTransferIn;
    if (isReturnType(inType))
        kind.positiveRefusal = kReturnNeedsNegative;
    return kind;
}

void checkPickerEntry(const QString &goodsCode, const QString &price, const QString &quantity, bool changing)
{
    if (goodsCode.trimmed().isEmpty())
        throw store::RuleError(kNoGoodsChosen);
    // Example: while adding, a price of 0 passes and only an empty price is refused; while
    // changing, both 0 and empty are refused.
    if (!changing && price.trimmed().isEmpty())
        throw store::RuleError(kPriceEmpty, QStringLiteral("实际单价"));
    if (changing && price.trimmed().toDouble() == 0)
        throw store::RuleError(kPriceZero, QStringLiteral("实际单价"));
    if (quantity.trimmed().toDouble() == 0)
        throw store::RuleError(kQuantityZero, QStringLiteral("物品数量"));
}

void checkGoodsNotOnNote(Db &db, const QString &number, const QString &goodsCode)
{
    if (noteHasGoods(db, number, goodsCode))
        throw store::RuleError(kGoodsAlreadyOnNote);
}

std::vector<GoodsMovement> saveStockInNote(Db &db, const StockInHeader &header, const QString &operatorName)
{
    // The text checks run before the transaction opens, so a refusal at this stage writes nothing.
    const QString warehouse = header.warehouse.trimmed();
    if (warehouse.isEmpty())
        throw store::RuleError(kWarehouseRequired, QStringLiteral("入库仓库"));
    const QString supplier = header.supplier.trimmed(), actualNumber = header.actualNumber.trimmed();
    const QString handler = header.handler.trimmed();
    // The operator's name is cut to the 制单人 width rather than refused. The other texts must fit
    // their columns, and the pairs map column names to the box names that a refusal shows.
    const QString clerk = store::cutToColumn(kStockInHeader, QStringLiteral("制单人"), operatorName);
    store::requireColumnWidths(kStockInHeader,
                               {QStringLiteral("交货单位"), QStringLiteral("收料仓库"), QStringLiteral("入库类型"),
                                QStringLiteral("实际单号"), QStringLiteral("经办人"), QStringLiteral("摘要")},
                               {supplier, warehouse, header.inType, actualNumber, handler, header.remark},
                               {{QStringLiteral("收料仓库"), QStringLiteral("入库仓库")},
                                {QStringLiteral("经办人"), QStringLiteral("经办员")}});

    store::Transaction tx(db);
    // Held to the end: the same note saved twice (at once, or again after a reply that was
    // lost) moves the stock once.
    // The lines are read in the same round trip, after the lock.
    const store::ListQuery linesQuery = stockInLinesQuery(header.number);
    QSqlQuery lineRows;
    if (store::lockNoteHeader(db, kStockInHeader, header.number, &linesQuery, &lineRows) == store::NoteState::Saved)
        throw store::RuleError(kStockInAlreadySaved);
    // Only a transfer-in that names a stock-out note is checked, this time with that note's header
    // row locked.
    const QString transferFrom = header.actualNumber.trimmed();
    if (header.inType == kTransferIn && !transferFrom.isEmpty())
        checkTransferSource(db, header.number, transferFrom, true);
    const QList<StockInLine> lines = noteLines(kStockInLineTable, lineRows);
    StockNote note;
    note.movement = Movement::In;
    note.number = header.number;
    // An invalid date is stored as today's date.
    note.date = header.date.isValid() ? header.date : QDate::currentDate();
    note.warehouse = warehouse;
    // The in-type is passed to the stock rules as the statistics flag.
    note.statisticsFlag = header.inType;
    note.handler = handler;
    note.operatorName = operatorName;
    for (const StockInLine &l : lines) {
        // Zero-quantity lines take no part in the movement, and dropZeroLines deletes them below.
        if (l.quantity == 0)
            continue;
        // A return note only takes goods back out.
        if (isReturnType(header.inType) && l.quantity > 0)
            throw store::RuleError(kReturnNeedsNegative, QStringLiteral("物品数量"));
        note.lines.push_back({l.goodsCode, l.quantity, l.amount, l.name, l.size});
    }
    // Example: a note whose only lines have quantity 0 is refused with kNoLines.
    if (note.lines.empty())
        throw store::RuleError(kNoLines);
    // A return takes back no more than the warehouse holds, checked against the rows held
    // locked (another workstation's note may have taken the goods meanwhile).
    if (isReturnType(header.inType))
        requireStockOnHand(db, warehouse, note.lines, -1, QStringLiteral("退出"), QStringLiteral("入库物品"));

    // Zero lines are deleted only after every refusal above has passed.
    dropZeroLines(db, kStockInLineTable, header.number);
    std::vector<GoodsMovement> moved = applyStockNote(db, note);

    // The header is filled after the stock moves, and both happen before the commit.
    storeNoteHeader(db, kStockInLineTable, header.number,
                    {QStringLiteral("入库日期"), QStringLiteral("交货单位"), QStringLiteral("收料仓库"), QStringLiteral("入库类型"),
                     QStringLiteral("实际单号"), QStringLiteral("制单人"), QStringLiteral("经办人"), QStringLiteral("摘要")},
                    {note.date, supplier, warehouse, header.inType, actualNumber, clerk, handler, header.remark});
    store::writeJournal(db, QStringLiteral("新增物品入库单 %1").arg(header.number), operatorName);
    tx.commit();
    return moved;
}

QString enterStockInNote(Db &db, StockInHeader header, const QList<StockInLine> &lines, const QString &operatorName)
{
    // enterNote supplies the new number to this callback, which saves the note under it.
    return enterNote(db, kStockInLineTable, store::CounterKind::StockIn, lines, [&](const QString &number) {
        header.number = number;
        saveStockInNote(db, header, operatorName);
    });
}

QStringList handlerNames(Db &db)
{
    QSqlQuery rows = db.exec(QStringLiteral("SELECT 员工姓名 FROM 员工信息表 ORDER BY 员工姓名"));
    QStringList names;
    while (rows.next())
        names << rows.value(0).toString();
    return names;
}

std::optional<StockInPrintData> stockInNoteForPrint(Db &db, const QString &number)
{
    // Any header row makes the note printable, and its columns are passed on by name.
    const auto head = db.one(QStringLiteral("SELECT * FROM 入库单主表 WHERE 入库单编号 = ?"), {number});
    if (!head)
        return std::nullopt;
    return notePrintData(db, *head, QStringLiteral("入库日期"), stockInLinesQuery(number));
}

} // namespace stock
