/*
 * Implements the settlement rules behind the entry form: loading a settlement or the repair order
 * it bills, checking it, saving it and building its printout. saveSettlement works inside one
 * transaction. It guards the header, reads whether the settlement was already collected, and locks
 * the repair order while refusing one that another settlement bills. It then writes the header,
 * lines, cash-book row, consumption row, customer record and journal entry, in that order. A
 * collected settlement keeps its stored receipt through PaymentState, so modifying it changes only
 * amounts and lines. labourFeeFor rounds rate times hours to the cent, sending half-cent ties to
 * the even cent.
 */
#include "workshop/settlements/settlements.h"
#include "workshop/notetables.h"
#include "workshop/workshoperror.h"
#include "store/cashbook.h"
#include "store/cashdaysums.h"
#include "print/layouts/settlement.h"

#include <algorithm>
#include <cmath>

namespace workshop {

namespace {

const QString kBusiness = QStringLiteral("汽车维修");   // 业务名称 and 消费类型 of a settlement
const QString kSettled = QStringLiteral("已结算");

QString unknownOrderMessage()
{
    return QStringLiteral("没有找到该编号的托修单，请查正后再录入。");
}

// How a save leaves the payment. A collected settlement ("已付款") stays collected when
// it is modified: its receipt date is part of a day that may already be closed, so only
// its amounts and lines change.
struct PaymentState {
    bool collected = false;
    QDate paidOn;                       // 付款时间 of the collected settlement
    // The cash-book row as the receipt left it (used only when collected).
    bool received = true;               // 收费标志
    QVariant receivedOn;                // 收款时间
    QVariant receivedBy;                // 收款方式
};

// Finds the first other settlement of the order in number order; `except` stops the settlement
// being saved from counting against itself. The query comes back as SQL plus parameters so it can
// run on its own or be batched with the order update.
QPair<QString, QVariantList> otherSettlementQuery(store::Db &db, const QString &repairOrder, const QString &except)
{
    return {QStringLiteral("SELECT 结算单编号 FROM 结算单主表 WHERE 托修单编号 = ? AND 结算单编号 <> ? ORDER BY 结算单编号")
                + db.limitOne(),
            {repairOrder, except}};
}

std::optional<QString> settlementNumber(QSqlQuery &q)
{
    // No row, or a NULL number, means no other settlement bills the order.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toString();
}

PaymentState storedPayment(store::Db &db, const Settlement &s, SaveMode mode)
{
    PaymentState p;
    // A first save has no stored payment to keep, so it counts as not collected.
    if (mode != SaveMode::Modify)
        return p;
    // Read inside the save's transaction (and held on PostgreSQL): a receipt entered at
    // another workstation since the form opened counts too.
    const auto head = db.one(QStringLiteral("SELECT 结算类型, 付款时间 FROM 结算单主表 WHERE 结算单编号 = ?%1")
                                 .arg(db.forUpdate()),
                             {s.number});
    // Any 结算类型 other than kCollected, once trimmed, leaves the payment to the form's choice.
    if (!head || head->value(0).toString().trimmed() != kCollected)
        return p;
    p.collected = true;
    p.paidOn = store::toDate(head->value(1));
    // The earliest cash-book row by 流水号 gives the receipt as it was entered.
    const auto row = db.one(QStringLiteral("SELECT 收费标志, 收款时间, 收款方式 FROM 现金帐表 WHERE 业务名称 = ? AND 单据编号 = ? "
                                           "ORDER BY 流水号"),
                            {kBusiness, s.number});
    if (row) {
        p.received = store::toBool(row->value(0));
        p.receivedOn = row->value(1);
        p.receivedBy = row->value(2);
    } else {
        p.receivedOn = dateOrNull(p.paidOn);
        p.receivedBy = paymentWord(PaymentKind::OnAccount);
    }
    return p;
}

// The amount charged: the total as the note shows and prints it, to the cent.
store::Money chargedTotal(const NoteTotals &t)
{
    // Every write of the amount goes through here, so the header, cash book and consumption row
    // always agree.
    return t.total.roundedToCents();
}

// Sets the repair order's 完成标志 and, by that update, holds its row until the save
// ends: two workstations settling one order queue here, and the second then finds
// the first one's settlement. Zero rows means the order does not exist.
void markRepairOrder(store::Db &db, const QString &repairOrder, bool finished, const QString &settlement)
{
    // A blank order is refused before any statement runs.
    if (repairOrder.trimmed().isEmpty())
        throw WorkshopError(kRepairOrderRequired, QStringLiteral("对应托修单号"));
    // The order's row is locked by the update before the other settlement is looked for: one
    // round trip for both.
    std::vector<QSqlQuery> answers =
        db.execTogether({{QStringLiteral("UPDATE 托修单主表 SET 完成标志 = ? WHERE 托修单编号 = ?"), {finished ? 1 : 0, repairOrder}},
                         otherSettlementQuery(db, repairOrder, settlement)});
    if (answers[0].numRowsAffected() == 0)
        throw WorkshopError(unknownOrderMessage(), QStringLiteral("对应托修单号"));
    // Another settlement of the same order ends the save here. saveSettlement never reaches its
    // commit, and no header, line or cash-book write has been made yet.
    if (const auto other = settlementNumber(answers[1]))
        throw AlreadySettled(*other);
}

void writeHeader(store::Db &db, const Settlement &s, const NoteTotals &t, const PaymentState &p,
                 const SettlementSaveOptions &opt, bool headerThere)
{
    // A collected note keeps 已付款 and its own 付款时间. A cash note is paid on its 完工时间. An on-account
    // note has no paid date.
    const bool cash = s.payment == PaymentKind::Cash;
    const QString type = p.collected ? kCollected : paymentWord(s.payment);
    const QVariant paidOn = p.collected ? dateOrNull(p.paidOn) : cash ? dateOrNull(s.completed) : dateOrNull({});
    HeaderWrite w;
    w.columns = QStringList{QStringLiteral("托修单编号"), QStringLiteral("接车时间"), QStringLiteral("完工时间"),
                            QStringLiteral("应结算时间"), QStringLiteral("实际单号")}
                + vehicleColumns()
                + QStringList{QStringLiteral("附加管理费"), QStringLiteral("整单金额合计"), QStringLiteral("车辆状态"),
                              QStringLiteral("结算类型"), QStringLiteral("付款标志"), QStringLiteral("付款时间"),
                              QStringLiteral("备注"), QStringLiteral("结算员"), QStringLiteral("维修技师"),
                              QStringLiteral("总质检员"), QStringLiteral("客户名"), QStringLiteral("制单员")};
    w.values = QVariantList{s.repairOrder, dateOrNull(s.received), dateOrNull(s.completed), dateOrNull(s.due), s.number}
               + vehicleValues(s)
               + QVariantList{s.surchargeRate, chargedTotal(t).toVariant(), kSettled, type, (p.collected || cash) ? 1 : 0,
                              paidOn, s.remark, s.clerk, s.technician,
                              s.chiefInspector, s.customerSignature, opt.who.name};
    w.zeroFlags = {QStringLiteral("审核标志")};
    // The reserving department stays; a header inserted again takes the saver's.
    w.insertOnlyColumns = {QStringLiteral("服务部门")};
    w.insertOnlyValues = {opt.who.department};
    // headerThere is passed on as guardNoteSave found it for this number.
    writeNoteHeader(db, settlementTables(), s.number, opt.mode, w, headerThere);
}

store::Money writeCashBookRow(store::Db &db, const Settlement &s, const NoteTotals &t, const PaymentState &p,
                             const QString &department)
{
    const QString earlier = QStringLiteral("业务名称 = ? AND 单据编号 = ?");
    // takeCashDaySums gets the same condition as the delete that follows, so it runs against the
    // settlement's earlier cash-book rows for this number.
    store::takeCashDaySums(db, earlier, {kBusiness, s.number}, true);
    db.execLater(QStringLiteral("DELETE FROM 现金帐表 WHERE ") + earlier, {kBusiness, s.number});
    // saveSettlement calls this after writeNoteLines, and the cost is summed from 结算单子表 rows under
    // this settlement's number.
    const store::Money cost = store::Money::fromVariant(
        db.scalar(QStringLiteral("SELECT SUM(材料总成本) FROM 结算单子表 WHERE 结算单编号 = ?"), {s.number}));
    const bool cash = s.payment == PaymentKind::Cash;
    store::CashBookRow row;
    row.number = s.number;
    row.department = department;
    row.business = kBusiness;
    row.chargedOn = s.completed;
    row.serviceCharge = t.labour;
    row.materialCost = cost;
    row.materialCharge = t.materialWithSurcharge();
    row.total = chargedTotal(t);
    row.chargedBy = s.clerk;
    // A collected settlement keeps its stored receipt. Otherwise cash counts as received on 完工时间,
    // and on-account as not received, with no date.
    row.received = p.collected ? p.received : cash;
    row.receivedOn = p.collected ? p.receivedOn.toDate() : cash ? s.completed : QDate();
    row.receivedHow = p.collected ? p.receivedBy.toString() : paymentWord(s.payment);
    // 收费人 is narrower than the settlement's 结算员; checked here to refuse as the workshop does.
    const QHash<QString, QString> labels{{QStringLiteral("收费人"), QStringLiteral("结算员")}};
    requireColumnWidths(QStringLiteral("现金帐表"), {QStringLiteral("收费人"), QStringLiteral("部门名称")},
                        {row.chargedBy, row.department}, labels);
    store::insertCashBookRow(db, row, labels);
    return cost;
}

void writeConsumptionRow(store::Db &db, const Settlement &s, const NoteTotals &t, const QString &department)
{
    // Earlier consumption rows of this settlement are removed, so a modification replaces them
    // instead of adding one.
    db.execLater(QStringLiteral("DELETE FROM 客户消费表 WHERE 消费类型 = ? AND 单据编号 = ?"), {kBusiness, s.number});
    store::ConsumptionRow row;
    row.plate = s.plate;
    row.customer = s.owner;
    row.kind = kBusiness;
    row.on = s.completed;
    row.department = department;
    // The technician is recorded as the serving staff.
    row.staff = s.technician;
    row.amount = chargedTotal(t);
    row.number = s.number;
    // The labels name the form fields behind these columns, so a refusal points at 车主 or 维修技师.
    const QHash<QString, QString> labels{{QStringLiteral("客户姓名"), QStringLiteral("车主")},
                                         {QStringLiteral("服务员工"), QStringLiteral("维修技师")}};
    requireColumnWidths(QStringLiteral("客户消费表"), {QStringLiteral("车牌号码"), QStringLiteral("客户姓名"), QStringLiteral("服务员工")},
                        {row.plate, row.customer, row.staff}, labels);
    store::insertConsumptionRow(db, row, labels);
}

QVariantMap recordToMap(const QSqlRecord &r)
{
    QVariantMap m;
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i), r.value(i));
    return m;
}

} // namespace

QString paymentWord(PaymentKind kind)
{
    return kind == PaymentKind::Cash ? QStringLiteral("现金") : QStringLiteral("记帐");
}

bool mayModify(const Settlement &settlement, const store::OperatorContext &who)
{
    // Anyone may modify an unpaid settlement. A paid one needs an operator allowed to change
    // completed notes.
    return !settlement.paid || who.canDeleteOrModifyCompleted();
}

double labourFeeFor(double rate, double hours)
{
    // A product that is a half cent as written (0.125, 2.675) is a tie, although the
    // double holding it sits a hair above or below; ties go to the even cent.
    const double cents = rate * hours * 100.0;
    const double whole = std::floor(cents);
    // The tolerance grows with the size of the product: 1e-9 of the cents, never less than 1e-9.
    const double tolerance = 1e-9 * std::max(1.0, std::abs(cents));
    double rounded;
    // Example: 0.5 × 0.25 is 12.5 cents, a tie; 12 is even, so the fee is 0.12. 2.5 × 1.07 is
    // about 267.5 cents, also a tie; 267 is odd, so the fee is 2.68. Values that are not ties
    // round to the nearest cent.
    if (std::abs(cents - whole - 0.5) <= tolerance)
        rounded = std::fmod(whole, 2.0) == 0 ? whole : whole + 1;
    else
        rounded = std::round(cents);
    return rounded / 100.0 + 0.0;   // + 0.0: no "-0"
}

void applyLabourRate(NoteLine &line)
{
    // When either rate or hours is missing, an existing 工时费 is left as it was.
    if (line.labourRate && line.hours)
        line.labourFee = labourFeeFor(*line.labourRate, *line.hours);
}

AlreadySettled::AlreadySettled(const QString &settlement)
    : WorkshopError(QStringLiteral("该托修单号已经进行结算过。结算单编号： ") + settlement,
                    QStringLiteral("对应托修单号"), caption()),
      m_settlement(settlement)
{
}

QString beginSettlement(store::Db &db, const QString &department)
{
    return beginNote(db, settlementTables(), department);
}

void abandonSettlement(store::Db &db, const QString &number)
{
    abandonNote(db, settlementTables(), number);
}

QList<NoteLine> settlementLines(store::Db &db, const QString &number)
{
    return readNoteLines(db, settlementTables(), number);
}

std::optional<Settlement> loadSettlement(store::Db &db, const QString &number)
{
    const auto row = db.one(QStringLiteral("SELECT * FROM 结算单主表 WHERE 结算单编号 = ?"), {number});
    if (!row)
        return std::nullopt;
    const auto text = [&](const char *column) { return row->value(QString::fromUtf8(column)).toString(); };
    const auto date = [&](const char *column) { return store::toDate(row->value(QString::fromUtf8(column))); };
    Settlement s;
    s.number = text("结算单编号");
    s.department = text("服务部门");
    s.repairOrder = text("托修单编号");
    s.received = date("接车时间");
    s.completed = date("完工时间");
    s.due = date("应结算时间");
    readVehicle(s, *row);
    s.surchargeRate = row->value(QStringLiteral("附加管理费")).toDouble();
    s.settlementType = text("结算类型");
    // Only an on-account settlement opens as one; a collected one ("已付款") opens as cash.
    s.payment = s.settlementType == paymentWord(PaymentKind::OnAccount) ? PaymentKind::OnAccount : PaymentKind::Cash;
    s.paid = store::toBool(row->value(QStringLiteral("付款标志")));
    s.paidOn = date("付款时间");
    s.storedTotal = store::Money::fromVariant(row->value(QStringLiteral("整单金额合计")));
    s.status = text("车辆状态");
    s.remark = text("备注");
    s.clerk = text("结算员");
    s.technician = text("维修技师");
    s.chiefInspector = text("总质检员");
    s.customerSignature = text("客户名");
    s.maker = text("制单员");
    // The lines are read from the line table by number, not from the header row.
    s.lines = settlementLines(db, number);
    return s;
}

std::optional<QString> settlementOfRepairOrder(store::Db &db, const QString &repairOrder, const QString &except)
{
    const auto [sql, params] = otherSettlementQuery(db, repairOrder, except);
    QSqlQuery q = db.exec(sql, params);
    return settlementNumber(q);
}

RepairOrder repairOrderToSettle(store::Db &db, const QString &repairOrder, const QString &settlement)
{
    if (repairOrder.trimmed().isEmpty())
        throw WorkshopError(kRepairOrderRequired, QStringLiteral("对应托修单号"));
    // Being settled is checked before existence, so an order already billed reports AlreadySettled
    // with the other settlement's number.
    if (const auto other = settlementOfRepairOrder(db, repairOrder, settlement))
        throw AlreadySettled(*other);
    const std::optional<RepairOrder> order = loadRepairOrder(db, repairOrder);
    if (!order)
        throw WorkshopError(unknownOrderMessage(), QStringLiteral("对应托修单号"));
    return *order;
}

void fillFromRepairOrder(Settlement &s, const RepairOrder &o)
{
    s.repairOrder = o.number;
    // The vehicle and owner fields are copied in one assignment through the NoteVehicle base they
    // share.
    static_cast<NoteVehicle &>(s) = o;
    s.surchargeRate = o.surchargeRate;
    s.remark = o.remark;
    s.technician = o.technician;
    s.received = o.received;
    s.lines = o.lines;
    // The order's labour rates are dropped while its 工时费 are kept, so the grid does not recompute
    // a fee until a rate is typed.
    for (NoteLine &l : s.lines)
        l.labourRate.reset();
}

void checkSettlement(const Settlement &s)
{
    // Header and line errors are reported before a missing repair order.
    checkNote(s, s.received, s.completed, QStringLiteral("完工时间"), s.lines);
    if (s.repairOrder.trimmed().isEmpty())
        throw WorkshopError(kRepairOrderRequired, QStringLiteral("对应托修单号"));
}

SettlementSaveResult saveSettlement(store::Db &db, const Settlement &s, const SettlementSaveOptions &options)
{
    // A note that was never begun has no number to save under.
    if (s.number.isEmpty())
        throw WorkshopError(QStringLiteral("请先新建一张结算单，填写完成项目后再保存!"));
    checkSettlement(s);
    SettlementSaveResult result;
    // The totals are computed once from the form's lines, and the header, cash book and
    // consumption row all use them.
    result.totals = s.totals();
    const QString department = options.who.department;
    store::Transaction tx(db);
    const bool headerThere = guardNoteSave(db, settlementTables(), s.number, options.mode, options.who);
    // The payment is read after the guard and inside the transaction, so the row it locks stays
    // locked until commit.
    const PaymentState payment = storedPayment(db, s, options.mode);
    // The order is marked finished only for a cash or already collected settlement; an on-account
    // save clears the flag.
    markRepairOrder(db, s.repairOrder, payment.collected || s.payment == PaymentKind::Cash, s.number);
    writeHeader(db, s, result.totals, payment, options, headerThere);
    result.linesStored = writeNoteLines(db, settlementTables(), s.number, s.lines);
    result.materialCost = writeCashBookRow(db, s, result.totals, payment, department);
    writeConsumptionRow(db, s, result.totals, department);
    // customerCreated is true only when this save created a customer record rather than refreshing
    // one.
    result.customerCreated = customers::createOrRefreshFromNote(db, vehicleOwnerOf(s), customers::NoteKind::Settlement,
                                                                department, options.today)
                             == customers::RecordWrite::Created;
    // The journal entry is the last write, so it is committed together with everything else.
    writeNoteJournal(db, settlementTables(), options.mode, s.number, options.who.name);
    tx.commit();
    return result;
}

QVariantMap departmentPrintValues(store::Db &db, const QString &department)
{
    const auto row = db.one(QStringLiteral("SELECT 部门名称, 部门地址, 部门电话, 部门传真 FROM 部门信息 WHERE 部门名称 = ?"),
                            {department});
    // An unknown department adds no values, and the printout then has only the header's columns.
    return row ? recordToMap(*row) : QVariantMap{};
}

SettlementPrintData settlementPrintData(store::Db &db, const QString &number, const QString &department)
{
    SettlementPrintData d;
    const auto header = db.one(QStringLiteral("SELECT * FROM 结算单主表 WHERE 结算单编号 = ?"), {number});
    if (!header)
        return d;
    d.found = true;
    d.values = recordToMap(*header);
    const QVariantMap dept = departmentPrintValues(db, department);
    // Department columns overwrite header columns of the same name.
    for (auto it = dept.begin(); it != dept.end(); ++it)
        d.values.insert(it.key(), it.value());
    QList<NoteLine> lines = settlementLines(db, number);
    for (const NoteLine &l : lines)
        d.lines.append(l.toMap());
    // The printed totals are recomputed from the stored lines and 附加管理费, not taken from 整单金额合计.
    d.totals = noteTotals(lines, d.values.value(QStringLiteral("附加管理费")).toDouble());
    print::putNoteTotals(d.values, d.totals.labour, d.totals.materialWithSurcharge(), d.totals.total);
    return d;
}

print::PageModel settlementPages(store::Db &db, const QString &number, const QString &department, bool withLabourRate)
{
    const SettlementPrintData d = settlementPrintData(db, number, department);
    if (!d.found)
        throw WorkshopError(QStringLiteral("没有可以打印的结算单，请查清楚！"));
    // withLabourRate picks the layout that has the labour-rate column.
    return print::withNoteNumber(withLabourRate ? print::TPrintPayNote1Form::build(d.values, d.lines)
                                                : print::TPrintPayNoteForm::build(d.values, d.lines),
                                 number);
}

} // namespace workshop
