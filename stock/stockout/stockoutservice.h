#pragma once
// Stock-out notes (出库单主表 / 出库单子表): goods issued from one warehouse for a
// department's own use ("领用出库"), sold to a customer ("销售出库"), taken back from a
// customer ("出库退回", negative quantities) or transferred to another department's
// warehouse ("调拨出库", received there by the stock-in transfer copy).
//
// A note is begun with its number (counter 最后出库单号 of the head office, reserved
// atomically) and an empty header row; each picked or scanned line is written at once.
// Saving, in one transaction: removes this note's zero-quantity lines, refuses a sale,
// internal use or transfer that takes more of a goods than the warehouse holds, moves the
// stock out at the current average cost (stock rules), writes the money rows (a sale or
// return: cash book "物品销售" and the customer's consumption row per goods; internal use:
// cash book "领用物品"; a transfer: the goods' 参考进货价 becomes the issuing average),
// fills the header and writes the journal entry. A failure leaves everything as it was
// and the note open to be saved again.

#include "stock/noteline.h"
#include "stock/goodspicking.h"
#include "stock/stockrules.h"
#include "store/db.h"
#include "store/listquery.h"
#include "store/money.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace stock {

inline const QString kOutSale = QStringLiteral("销售出库");
// A note saved already (a second "保存" after a reply that was lost, or another workstation).
inline const QString kStockOutAlreadySaved = QStringLiteral("该出库单已经保存,不能重复保存!");
inline const QString kOutUse = QStringLiteral("领用出库");
inline const QString kOutReturn = QStringLiteral("出库退回");
inline const QString kOutTransfer = QStringLiteral("调拨出库");
// The out-types in the order the entry form lists them.
QStringList stockOutTypes();
// A sale or a return: priced at the sale price, printed with prices and amounts, and
// charged to the receiver (cash book and consumption).
inline bool isSaleType(const QString &outType) { return outType == kOutSale || outType == kOutReturn; }
// The internal use and the transfer: priced and locked at the warehouse's average cost.
inline bool isAtCostType(const QString &outType) { return outType == kOutUse || outType == kOutTransfer; }

inline const QString kCashBookSale = QStringLiteral("物品销售");
inline const QString kCashBookUse = QStringLiteral("领用物品");

// Refusals, with the texts the user is shown.
inline const QString kOutWarehouseRequired = QStringLiteral("请选择出库仓库，该项不能为空！");
inline const QString kNoOutLines = QStringLiteral("你还没有输入出库物品,没有物品单据是无效的!");
inline const QString kOutGoodsAlreadyOnNote = QStringLiteral("该物品已经在本单中加入过,不应重复输入!请直接修改!");
inline const QString kOverStock = QStringLiteral("库存不足够出库，请重输入！");
inline const QString kReturnNeedsNegativeOut = QStringLiteral("物品出库退回,要录入负数进行冲减出库量!");
inline const QString kOutNoGoodsChosen = QStringLiteral("请先选择一种物品然后输入单价与数量，再进行保存！");
inline const QString kOutPriceZero = QStringLiteral("物品单价不能为0, 请输入物品的单价！");
inline const QString kOutChangedPriceZero = QStringLiteral("实际单价不能为0，请输入实际单价然后再保存！");
inline const QString kOutQuantityZero = QStringLiteral("物品数量不能为0，请输入物品数量然后再保存！");
// The save found less of a goods in the warehouse than the note takes out: stockShortage()
// (stock/stockrules.h).
// A sale price under the goods' lowest price: a warning, the price is still taken.
QString belowLowestPrice(const store::Money &lowest);

using StockOutLine = StockNoteLine;

struct StockOutHeader {
    QString number;             // 出库单编号
    QDate date;                 // 出库日期; invalid: today
    QString receiver;           // 领料部门 ("收货单位"): a department, a partner or a plate
    QString warehouse;          // 出料仓库
    QString outType = kOutUse;  // 出库类型
    QString actualNumber;       // 实际单号 (trimmed)
    QString remark;             // 摘要
    bool paid = true;           // "已收款"; counts only for a sale
    QString salesman;           // 业务员: cash-book 收费人, consumption 服务员工
    QString handler;            // 经办人 ("发货人"): ledger 经办人
};

// Reserves the next number and writes the empty header row, in one transaction.
QString beginStockOutNote(store::Db &db);
// Deletes the lines and the header of a note left unsaved; a note saved meanwhile (a save
// whose reply was lost) is left as it is.
void abandonStockOutNote(store::Db &db, const QString &number);

// The note's lines, in line order (every column of 出库单子表).
store::ListQuery stockOutLinesQuery(const QString &number);
QList<StockOutLine> stockOutLines(store::Db &db, const QString &number);
int stockOutLineCount(store::Db &db, const QString &number);

// The line picker's kind: the warehouse's stock rows; the average cost ("##0.000000") for
// internal use and transfers, the suggested sale price for sales and returns; the stock
// on hand bounds the quantity; a return takes negative quantities only.
PickingKind stockOutPicking(const QString &outType);

// The picker's boxes as "保存" finds them (texts as typed): kOutNoGoodsChosen; an empty or
// zero price kOutPriceZero (adding) or kOutChangedPriceZero (changing); an empty or zero
// quantity kOutQuantityZero.
void checkOutPickerEntry(const QString &goodsCode, const QString &price, const QString &quantity, bool changing);
// kOutGoodsAlreadyOnNote when the note has a line of the goods.
void checkGoodsNotOnOutNote(store::Db &db, const QString &number, const QString &goodsCode);

// Appends a picked line: refuses a goods already on the note, a zero price or quantity and
// a positive quantity on a return. The amount is computed from price and quantity.
void addPickedOutLine(store::Db &db, const QString &number, const QString &outType, StockOutLine line);
// Overwrites a line (F2 in the picker), with the same rules; the amount is recomputed.
void changeOutLine(store::Db &db, const QString &number, const QString &outType, qint64 lineId, StockOutLine line);
void deleteOutLine(store::Db &db, const QString &number, qint64 lineId);
// Appends a line for the one stock row of the warehouse carrying this barcode: quantity 1
// at the average cost (internal use, transfer) or the suggested sale price (sale); on a
// return quantity -1 and a negative amount. The stock on hand is not compared here (the
// save does). Nothing when no row or several carry it.
std::optional<StockOutLine> addOutLineByBarcode(store::Db &db, const QString &number, const QString &warehouse,
                                                const QString &outType, const QString &barcode);

// Saves the note (see the top of this file). Throws store::RuleError with nothing written:
// kOutWarehouseRequired, kNoOutLines (naming the grid), a header text too wide (naming its box), a positive
// quantity on a return, stockShortage(); store::DbError when a statement fails.
std::vector<GoodsMovement> saveStockOutNote(store::Db &db, const StockOutHeader &header, const QString &operatorName);

// A whole note without a window (bench, tests): begins it, writes the lines, saves it.
QString enterStockOutNote(store::Db &db, StockOutHeader header, const QList<StockOutLine> &lines,
                          const QString &operatorName);

// A saved note for printing: its header row and lines by column name, and the total.
struct StockOutPrintData : NotePrintData {
    QString outType;            // the saved 出库类型: it chooses the layout
    bool paid = true;           // the saved 付款标志
};
// Nothing when the number is not a saved note (an open note has no out-type yet).
std::optional<StockOutPrintData> stockOutNoteForPrint(store::Db &db, const QString &number);

} // namespace stock
