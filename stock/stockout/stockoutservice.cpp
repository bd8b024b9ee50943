/*
 * Holds the stock-out rules and storage behind the entry form, the picker and the printout. Line
 * functions check a StockOutLine with checkLine, derive its amount with lineAmount and write 出库单子表
 * through the shared note-table helpers keyed by kStockOutLineTable. saveStockOutNote is the path
 * that moves stock: in one transaction it locks the header, reads and checks the lines, checks
 * stock on hand except for returns, applies the movement, writes cash-book and consumption rows
 * per moved goods, and stores the header and a journal entry. enterStockOutNote chains begin,
 * lines and save; stockOutNoteForPrint reads a saved note back for printing.
 */
#include "stock/stockout/stockoutservice.h"
#include "stock/goodssearch.h"
#include "store/blankdb.h"
#include "store/cashbook.h"
#include "store/displayformat.h"
#include "store/journal.h"
#include "store/numbering.h"
#include "store/reservednotes.h"
#include "store/ruleerror.h"
#include "store/schema.h"

#include <QHash>

namespace stock {

using store::Db;
using store::Money;

namespace {

const QString kStockOutLines = QStringLiteral("出库单子表");
const QString kStockOutHeader = QStringLiteral("出库单主表");

// Line table, its id column, the note-number column and the header table, in the form the shared
// note helpers take them.
const NoteLineTable kStockOutLineTable{kStockOutLines, QStringLiteral("出库单明细编号"), QStringLiteral("出库单编号"), kStockOutHeader};

// Throws on the first failed rule in order: no goods, zero price, zero quantity, then a positive
// quantity on a return. Example: a return line of -2 passes and one of 2 is refused. The changing
// flag only chooses the price message.
void checkLine(const QString &outType, const StockOutLine &line, bool changing)
{
    if (line.goodsCode.trimmed().isEmpty())
        throw store::RuleError(kOutNoGoodsChosen);
    if (line.price == 0)
        throw store::RuleError(changing ? kOutChangedPriceZero : kOutPriceZero, QStringLiteral("物品单价"));
    if (line.quantity == 0)
        throw store::RuleError(kOutQuantityZero, QStringLiteral("物品数量"));
    if (outType == kOutReturn && line.quantity > 0)
        throw store::RuleError(kReturnNeedsNegativeOut, QStringLiteral("物品数量"));
}

// The note's lines summed per goods, in order of first appearance.
struct OutSum {
    QString code, name;
    double quantity = 0;
    Money amount;
};

// Example: lines A 2 (20.00), B 1 (5.00), A 3 (30.00) give A 5 (50.00) then B 1 (5.00). Each goods
// keeps the trimmed name from its first line.
QList<OutSum> sumPerGoods(const QList<StockOutLine> &lines)
{
    QList<OutSum> sums;
    for (const StockOutLine &l : lines) {
        auto it = std::find_if(sums.begin(), sums.end(), [&](const OutSum &s) { return s.code == l.goodsCode; });
        if (it == sums.end()) {
            sums.append({l.goodsCode, l.name.trimmed(), 0, {}});
            it = sums.end() - 1;
        }
        it->quantity += l.quantity;
        it->amount += l.amount;
    }
    return sums;
}

} // namespace

// The order is the combo's item order.
QStringList stockOutTypes()
{
    return {kOutSale, kOutUse, kOutReturn, kOutTransfer};
}

// The lowest price is shown with two decimals.
QString belowLowestPrice(const Money &lowest)
{
    return QStringLiteral("您所输入的销售单价低于最低销售价,最低价为:%1元")
        .arg(store::formatValue(lowest.toVariant(), QStringLiteral("##0.00")));
}

QString beginStockOutNote(Db &db)
{
    return beginNote(db, kStockOutLineTable, store::CounterKind::StockOut);
}

void abandonStockOutNote(Db &db, const QString &number)
{
    deleteNote(db, kStockOutLineTable, number);
}

// Ordered by line id, so lines show in the order they were inserted.
store::ListQuery stockOutLinesQuery(const QString &number)
{
    return {QStringLiteral("SELECT 出库单明细编号, 出库单编号, 物品编号, 物品类型, 物品名称, 物品规格, 物品单位, 物品单价, "
                           "物品数量, 金额合计 FROM 出库单子表 WHERE 出库单编号 = ? ORDER BY 出库单明细编号"),
            {number}};
}

QList<StockOutLine> stockOutLines(Db &db, const QString &number)
{
    return noteLines(db, kStockOutLineTable, stockOutLinesQuery(number));
}

int stockOutLineCount(Db &db, const QString &number)
{
    return noteLineCount(db, kStockOutLineTable, number);
}

// At-cost types take the average cost and send focus straight to the quantity, and other types
// take the sale price. A return also refuses positive quantities.
PickingKind stockOutPicking(const QString &outType)
{
    PickingKind kind;
    kind.source = GoodsSource::WarehouseStock;
    kind.price = isAtCostType(outType) ? PriceSource::AverageCost : PriceSource::SalePrice;
    kind.priceMask = QStringLiteral("##0.000000");
    kind.buttonSearch = SearchSteps::NameThenSpecs;
    // The locked cost price needs no typing: the clerk goes on to the quantity.
    kind.focusQuantity = isAtCostType(outType);
    kind.overStockRefusal = kOverStock;
    if (outType == kOutReturn)
        kind.positiveRefusal = kReturnNeedsNegativeOut;
    return kind;
}

// The same first three rules as checkLine, applied to box text: text that is not a number counts
// as zero. The return sign is left to checkLine in addPickedOutLine.
void checkOutPickerEntry(const QString &goodsCode, const QString &price, const QString &quantity, bool changing)
{
    if (goodsCode.trimmed().isEmpty())
        throw store::RuleError(kOutNoGoodsChosen);
    if (store::numberIn(price).value_or(0) == 0)
        throw store::RuleError(changing ? kOutChangedPriceZero : kOutPriceZero, QStringLiteral("物品单价"));
    if (store::numberIn(quantity).value_or(0) == 0)
        throw store::RuleError(kOutQuantityZero, QStringLiteral("物品数量"));
}

// Refuses the goods if any line of this note already has the trimmed code.
void checkGoodsNotOnOutNote(Db &db, const QString &number, const QString &goodsCode)
{
    if (db.exists(QStringLiteral("SELECT 1 FROM 出库单子表 WHERE 物品编号 = ? AND 出库单编号 = ?"),
                  {goodsCode.trimmed(), number}))
        throw store::RuleError(kOutGoodsAlreadyOnNote);
}

// The line is checked and its amount derived before the transaction; the duplicate check then runs
// inside it, right before the insert.
void addPickedOutLine(Db &db, const QString &number, const QString &outType, StockOutLine line)
{
    checkLine(outType, line, false);
    line.amount = lineAmount(line.price, line.quantity);
    store::Transaction tx(db);
    checkGoodsNotOnOutNote(db, number, line.goodsCode);
    insertNoteLine(db, kStockOutLineTable, number, line);
    tx.commit();
}

// Overwrites one line and recomputes its amount. No duplicate check is made, and nothing changes
// unless both the note number and the line id match.
void changeOutLine(Db &db, const QString &number, const QString &outType, qint64 lineId, StockOutLine line)
{
    checkLine(outType, line, true);
    line.amount = lineAmount(line.price, line.quantity);
    // noteLineValues gives the values in SET order, and the note number and line id are appended
    // for the WHERE clause.
    QVariantList values = noteLineValues(kStockOutLineTable, line);
    values << number << lineId;
    db.execWrite(QStringLiteral("UPDATE 出库单子表 SET 物品编号 = ?, 物品类型 = ?, 物品名称 = ?, 物品规格 = ?, 物品单位 = ?, "
                                "物品单价 = ?, 物品数量 = ?, 金额合计 = ? WHERE 出库单编号 = ? AND 出库单明细编号 = ?"),
                 values);
}

void deleteOutLine(Db &db, const QString &number, qint64 lineId)
{
    db.execWrite(QStringLiteral("DELETE FROM 出库单子表 WHERE 出库单编号 = ? AND 出库单明细编号 = ?"), {number, lineId});
}

// Gives nothing and inserts nothing when the barcode maps to no goods in the warehouse. No
// checkLine or duplicate check is made here; the stock is checked at save.
std::optional<StockOutLine> addOutLineByBarcode(Db &db, const QString &number, const QString &warehouse,
                                                const QString &outType, const QString &barcode)
{
    const GoodsScope scope{GoodsSource::WarehouseStock, warehouse.trimmed()};
    const QString code = goodsOfBarcode(db, scope, barcode);
    if (code.isEmpty())
        return std::nullopt;
    const PickedGoods picked = pickGoods(db, scope, code);
    StockOutLine line;
    line.goodsCode = picked.goods.code;
    line.category = picked.goods.category;
    line.name = picked.goods.name;
    line.size = picked.goods.specs;
    line.unit = picked.goods.unit;
    // At cost, the line is one unit at the average cost. Otherwise it is one unit at the sale
    // price, negated on a return: a sale price of 8.50 on a return gives quantity -1 and amount
    // -8.50.
    if (isAtCostType(outType)) {
        line.price = picked.averageCost;
        line.quantity = 1;
        line.amount = Money::fromDouble(picked.averageCost);
    } else {
        line.price = picked.goods.salePrice.toDouble();
        line.quantity = outType == kOutReturn ? -1 : 1;
        line.amount = outType == kOutReturn ? -picked.goods.salePrice : picked.goods.salePrice;
    }
    insertNoteLine(db, kStockOutLineTable, number, line);
    return line;
}

std::vector<GoodsMovement> saveStockOutNote(Db &db, const StockOutHeader &header, const QString &operatorName)
{
    const QString warehouse = header.warehouse.trimmed();
    // The stock check reads the warehouse's rows: without one every goods would seem short.
    if (warehouse.isEmpty())
        throw store::RuleError(kOutWarehouseRequired, QStringLiteral("出库仓库"));
    const QString receiver = header.receiver.trimmed(), actualNumber = header.actualNumber.trimmed();
    const QString handler = header.handler.trimmed(), salesman = header.salesman.trimmed();
    // The operator name is cut to the 制单人 column width instead of being refused.
    const QString clerk = store::cutToColumn(kStockOutHeader, QStringLiteral("制单人"), operatorName);
    // Maps header columns to the form's labels, so a width error names the box the clerk sees.
    const QHash<QString, QString> labels = {{QStringLiteral("领料部门"), QStringLiteral("收货单位")},
                                            {QStringLiteral("出料仓库"), QStringLiteral("出库仓库")},
                                            {QStringLiteral("经办人"), QStringLiteral("发货人")}};
    // Each value is checked against its header column's width, and a failure names its box through
    // labels.
    store::requireColumnWidths(kStockOutHeader,
                               {QStringLiteral("领料部门"), QStringLiteral("出料仓库"), QStringLiteral("出库类型"),
                                QStringLiteral("实际单号"), QStringLiteral("经办人"), QStringLiteral("业务员"),
                                QStringLiteral("摘要")},
                               {receiver, warehouse, header.outType, actualNumber, handler, salesman, header.remark},
                               labels);
    // An invalid date falls back to today.
    const QDate date = header.date.isValid() ? header.date : QDate::currentDate();
    const bool sale = header.outType == kOutSale;
    // Only a sale may be unpaid.
    const bool paid = sale ? header.paid : true;

    store::Transaction tx(db);
    // Held to the end: the same note saved twice (at once, or again after a reply that was
    // lost) moves the stock once.
    // The lines are read in the same round trip, after the lock.
    const store::ListQuery linesQuery = stockOutLinesQuery(header.number);
    QSqlQuery lineRows;
    // The header lock also reads the lines into lineRows; a note already marked saved is refused.
    if (store::lockNoteHeader(db, kStockOutHeader, header.number, &linesQuery, &lineRows) == store::NoteState::Saved)
        throw store::RuleError(kStockOutAlreadySaved);
    QList<StockOutLine> lines;
    for (const StockOutLine &l : noteLines(kStockOutLineTable, lineRows)) {
        // Zero-quantity lines are skipped here and removed from the table by dropZeroLines below.
        if (l.quantity == 0)
            continue;
        if (header.outType == kOutReturn && l.quantity > 0)
            throw store::RuleError(kReturnNeedsNegativeOut, QStringLiteral("出库物品"));
        lines << l;
    }
    // A note with only zero-quantity lines, or none at all, is refused.
    if (lines.isEmpty())
        throw store::RuleError(kNoOutLines, QStringLiteral("出库物品"));
    const QList<OutSum> sums = sumPerGoods(lines);
    StockNote note;
    note.movement = Movement::Out;
    note.number = header.number;
    note.date = date;
    note.warehouse = warehouse;
    note.statisticsFlag = header.outType;
    note.handler = handler;
    note.operatorName = operatorName;
    for (const StockOutLine &l : lines)
        note.lines.push_back({l.goodsCode, l.quantity, l.amount, l.name, l.size});
    // The stock on hand bounds what leaves the warehouse; the picker checks each line, but
    // barcode lines and other workstations' notes pass it by, so the save checks the sums
    // against the rows it holds locked.
    if (header.outType != kOutReturn)
        requireStockOnHand(db, warehouse, note.lines, 1, QStringLiteral("出库"), QStringLiteral("出库物品"));

    dropZeroLines(db, kStockOutLineTable, header.number);
    const std::vector<GoodsMovement> moved = applyStockNote(db, note);

    // Maps cash-book and consumption columns to the form's labels for their width errors.
    const QHash<QString, QString> moneyLabels = {{QStringLiteral("车牌号码"), QStringLiteral("收货单位")},
                                                 {QStringLiteral("客户姓名"), QStringLiteral("收货单位")},
                                                 {QStringLiteral("部门名称"), QStringLiteral("出库仓库")},
                                                 {QStringLiteral("服务部门"), QStringLiteral("出库仓库")},
                                                 {QStringLiteral("收费人"), QStringLiteral("业务员")},
                                                 {QStringLiteral("服务员工"), QStringLiteral("业务员")}};
    QList<store::CashBookRow> cashBook;
    QList<store::ConsumptionRow> consumption;
    // One pass per moved goods. The charge is the goods' summed line amount, or zero when no sum
    // matches.
    for (const GoodsMovement &m : moved) {
        // The cost leaves at the average; the charge is what the note's lines ask.
        const auto sum = std::find_if(sums.begin(), sums.end(), [&](const OutSum &s) { return s.code == m.goodsCode; });
        const Money charge = sum != sums.end() ? sum->amount : Money();
        // Sale types and internal use get a cash-book row, and transfers do not; the row's cost is
        // the moved amount.
        if (isSaleType(header.outType) || header.outType == kOutUse) {
            store::CashBookRow row;
            row.number = header.number;
            row.department = warehouse;
            row.business = header.outType == kOutUse ? kCashBookUse : kCashBookSale;
            row.chargedOn = date;
            row.materialCost = m.amount;
            // Only sale types carry a charge and total, so a use row records the material cost
            // alone.
            if (isSaleType(header.outType)) {
                row.materialCharge = charge;
                row.total = charge;
            }
            row.chargedBy = salesman;
            row.received = paid;
            // The received date is set only when paid.
            if (paid)
                row.receivedOn = date;
            cashBook.append(row);
        }
        if (isSaleType(header.outType)) {
            // The note's number goes with the row, so the sale is found from its customer.
            consumption.append({receiver, receiver, kCashBookSale, date, warehouse, salesman, charge, header.number});
        }
        // Transfers set the goods' reference purchase price to the average it had here before the
        // move.
        if (header.outType == kOutTransfer) {
            // The receiving warehouse's transfer-in prices the goods at what they cost here.
            db.execWrite(QStringLiteral("UPDATE 物品信息表 SET 参考进货价 = ? WHERE 物品编号 = ?"),
                         {Money::fromDouble(m.averageBefore).toVariant(), m.goodsCode});
        }
    }

    store::insertCashBookRows(db, cashBook, moneyLabels);
    store::insertConsumptionRows(db, consumption, moneyLabels);

    // An unpaid note stores a null date as its payment time.
    const QVariant paidOn = paid ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
    storeNoteHeader(db, kStockOutLineTable, header.number,
                    {QStringLiteral("出库日期"), QStringLiteral("领料部门"), QStringLiteral("出料仓库"), QStringLiteral("出库类型"),
                     QStringLiteral("实际单号"), QStringLiteral("制单人"), QStringLiteral("经办人"), QStringLiteral("业务员"),
                     QStringLiteral("摘要"), QStringLiteral("付款标志"), QStringLiteral("付款时间")},
                    {date, receiver, warehouse, header.outType, actualNumber, clerk, handler, salesman, header.remark,
                     paid ? 1 : 0, paidOn});
    store::writeJournal(db, QStringLiteral("新增出库单 %1").arg(header.number), operatorName);
    tx.commit();
    return moved;
}

// enterNote takes the next number and writes the lines, and the callback then saves the header
// under that number.
QString enterStockOutNote(Db &db, StockOutHeader header, const QList<StockOutLine> &lines, const QString &operatorName)
{
    return enterNote(db, kStockOutLineTable, store::CounterKind::StockOut, lines, [&](const QString &number) {
        header.number = number;
        saveStockOutNote(db, header, operatorName);
    });
}

std::optional<StockOutPrintData> stockOutNoteForPrint(Db &db, const QString &number)
{
    const auto head = db.one(QStringLiteral("SELECT * FROM 出库单主表 WHERE 出库单编号 = ?"), {number});
    // A missing header, or one whose 出库类型 is blank, gives nothing; saveStockOutNote is what writes
    // the type.
    if (!head || head->value(QStringLiteral("出库类型")).toString().trimmed().isEmpty())
        return std::nullopt;
    StockOutPrintData data;
    static_cast<NotePrintData &>(data) = notePrintData(db, *head, QStringLiteral("出库日期"), stockOutLinesQuery(number));
    data.outType = head->value(QStringLiteral("出库类型")).toString().trimmed();
    const QVariant paid = head->value(QStringLiteral("付款标志"));
    // A null payment flag counts as paid, and the flag goes into the header map for the layout's
    // unpaid mark.
    data.paid = paid.isNull() || paid.toBool();
    data.header.insert(QStringLiteral("付款标志"), data.paid);
    return data;
}

} // namespace stock
