#pragma once
// Stock-take: the count sheet (the book stock of a warehouse and/or category) and the
// gain/loss notes (盘盈损单主表 / 盘盈损单子表) that book the differences found.
//
// A gain/loss note takes the highest stored 盘点单编号 plus one (12 digits, no counter);
// the number and its empty header are written in one transaction, taken again when
// another workstation wrote the same number first. Each picked line is written at once.
// Saving removes this note's zero-quantity lines, moves the stock through the stock rules
// (lines summed per goods: a gain adds, a loss subtracts quantity and line amount), fills
// the header and writes the journal entry, all in one transaction. A gain of a goods
// without a stock row in the warehouse refuses the whole note; a loss of more than the
// warehouse holds (none without a stock row) refuses it too, naming the goods. Abandoning deletes the note's own header and lines; a save never touches
// a note open on another workstation.

#include "stock/noteline.h"
#include "stock/goodspicking.h"
#include "stock/stockrules.h"
#include "store/db.h"
#include "store/listquery.h"
#include "store/money.h"

#include <QDate>
#include <QList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace stock {

enum class CheckKind { Gain, Loss };

// "盘盈" and "盘损": the stored 盘损状态 (the form's radio buttons read "盘盈", "盘亏").
QString checkState(CheckKind kind);

// Refusals, with the texts the user is shown.
inline const QString kCheckWarehouseRequired = QStringLiteral("请选择盘点仓库，该项不能为空！");
inline const QString kCheckNoLines = QStringLiteral("你还没有输入出库物品,没有物品单据是无效的!");
inline const QString kCheckGoodsAlreadyOnNote = QStringLiteral("该物品已经在本单中加入过,不应重复输入!请直接修改!");
inline const QString kCheckPickerLocked =
    QStringLiteral("现不能修改物品资料，若物品名称有误请删除该行记录然后新增一条记录！");
inline const QString kCheckNoGoodsChosen = QStringLiteral("请先选择一种物品然后输入单价与数量，再进行保存！");
inline const QString kCheckPriceZero = QStringLiteral("平均成本不能为0！");
inline const QString kCheckPriceNegative = QStringLiteral("平均成本不能为负数！");
inline const QString kCheckQuantityZero = QStringLiteral("物品数量不能为0，请输入物品数量然后再保存！");
inline const QString kCheckQuantityNegative =
    QStringLiteral("物品数量不能为负数，盘盈或盘亏请选择类型后输入正数！");
inline const QString kCheckNoteSaved = QStringLiteral("该单已经保存,不能在这种状态下进行删除!");
inline const QString kCheckWarehouseLocked =
    QStringLiteral("本单已经选择了盘点物品,不能再更换盘点仓库!请删除全部物品后再更换仓库。");

using CheckLine = StockNoteLine;

struct CheckHeader {
    QString number;             // 盘点单编号
    QDate date;                 // 盘点日期; invalid: today
    QString warehouse;          // 仓库
    CheckKind kind = CheckKind::Loss;
    QString actualNumber;       // 实际单号 (trimmed when stored)
    QString remark;             // 摘要
    QString handler;            // 经办人
};

// Takes the next number and writes the empty header row, in one transaction.
QString beginCheckNote(store::Db &db);
// Deletes the lines and the header of this note when it is not saved.
void abandonCheckNote(store::Db &db, const QString &number);

store::ListQuery checkLinesQuery(const QString &number);
QList<CheckLine> checkLines(store::Db &db, const QString &number);
int checkLineCount(store::Db &db, const QString &number);

// The line picker's kind: the warehouse's stock rows, the average cost proposed whole
// ("##0.000000"), "查找" by name then specs, the stock on hand shown.
PickingKind checkPicking();

// The picker's boxes as "保存" finds them (texts as typed), compared as values:
// kCheckNoGoodsChosen; kCheckPriceZero / kCheckPriceNegative ("平均单价");
// kCheckQuantityZero / kCheckQuantityNegative ("物品数量").
void checkCheckPickerEntry(const QString &goodsCode, const QString &price, const QString &quantity);
// kCheckGoodsAlreadyOnNote when the note has a line of the goods.
void checkGoodsNotOnCheckNote(store::Db &db, const QString &number, const QString &goodsCode);
// The note's line of this goods, if any.
std::optional<CheckLine> checkLineOfGoods(store::Db &db, const QString &number, const QString &goodsCode);
// Appends a picked line (amount = price × quantity); refuses a goods already on the note,
// a zero or negative price or quantity, and a saved note.
void addCheckLine(store::Db &db, const QString &number, CheckLine line);
// Deletes a line of an unsaved note (kCheckNoteSaved on a saved one).
void deleteCheckLine(store::Db &db, const QString &number, qint64 lineId);

// The warehouse may change only while the note has no lines (kCheckWarehouseLocked).
void checkWarehouseChange(store::Db &db, const QString &number);

// Saves the note: kCheckWarehouseRequired, a header text too wide, kCheckNoLines or a
// negative line first (nothing written); then in one transaction this note's zero lines
// are deleted, the stock moved (Gain or Loss), the header filled (制单人 = operatorName)
// and the journal written: "增加盘盈单  {n}" or "增加盘损单 {n}". A gain of a goods without
// stock row throws the stock rules' store::RuleError, a loss of more than the stock on hand
// stockShortage(.., "盘亏") naming "盘点物品"; nothing of the save is kept.
std::vector<GoodsMovement> saveCheckNote(store::Db &db, const CheckHeader &header, const QString &operatorName);

// A whole note without a window (bench, sample data): begins, writes lines, saves.
QString enterCheckNote(store::Db &db, CheckHeader header, const QList<CheckLine> &lines,
                       const QString &operatorName);

// Whether a header of this number is stored (saved or being entered).
bool checkNoteExists(store::Db &db, const QString &number);
// Whether the note is saved (its header carries 仓库 and 盘损状态).
bool isCheckNoteSaved(store::Db &db, const QString &number);

// A saved note for printing: header row and lines by column name, and the total.
using CheckPrintData = NotePrintData;
// Nothing for a number that is not a saved note.
std::optional<CheckPrintData> checkNoteForPrint(store::Db &db, const QString &number);

// The count sheet: stock rows of the warehouse and/or category (trimmed; empty: any), in
// code order.
store::ListQuery countSheetQuery(const QString &warehouse, const QString &category);
// The rows of a count sheet statement, for the printed sheet; `progress` is called every
// so many rows with the count read (a large sheet shows progress).
QList<QVariantMap> countSheetRows(store::Db &db, const store::ListQuery &query,
                                  const std::function<void(int)> &progress = {});

} // namespace stock
