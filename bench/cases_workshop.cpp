// Repair orders and settlements: saving each with 20 lines, and the two queries for one
// month with and without a plate condition.

#include "bench/cases.h"
#include "bench/drafts.h"
#include "bench/floorsql.h"
#include "sampledata/rng.h"
#include "shell/common/operatorcontext.h"
#include "store/serviceestimates.h"
#include "workshop/queries/notequeries.h"
#include "workshop/repairorders.h"
#include "workshop/settlements/settlements.h"

#include <memory>

namespace bench {

namespace {

// Line count of every order and settlement the save cases build; with newOrder's alternation this
// gives 10 labour lines and 10 goods lines.
constexpr int kLines = 20;

// An empty optional becomes a null QVariant typed as double, so the column gets SQL NULL while the
// bound value still carries its type; a set value binds as the double itself.
QVariant orNull(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>()); }

// Column names of 托修单子表, in the same order in which floorSaveOrder pushes each line's 13 values;
// the list is split on commas, so the names and the pushed values must stay in step.
const QString kOrderLineColumns = QStringLiteral(
    "托修单编号,维修项目,工时,工时费,物品编号,物品名称,单位,物品成本价,物品单价,物品数量,材料总成本,材料金额合计,备注");
// The 14 columns of 结算单子表, one more than the order lines (工时单价, second), matched value for value
// by floorSaveSettlement.
const QString kSettlementLineColumns = QStringLiteral(
    "结算单编号,维修项目,工时单价,工时,工时费,物品编号,物品名称,单位,物品成本价,物品单价,物品数量,材料总成本,材料金额合计,备注");

// Writes the order's vehicle and contact fields back to the customer record of its plate; with
// settlement set, the statement also writes 客户姓名, from the same o.owner that fills 单位.
void floorCustomerRefresh(store::Db &db, const workshop::RepairOrder &o, bool settlement)
{
    QSqlQuery &q = db.prepared(settlement
        ? QStringLiteral("UPDATE 客户信息表 SET 联系人 = ?, 手机号码 = ?, 车型 = ?, 颜色 = ?, 里程数 = ?, 车架码 = ?, 机头码 = ?, 单位 = ?, "
                         "联系电话 = ?, 传真 = ?, 地址 = ?, 邮编 = ?, 客户姓名 = ? WHERE 车牌号码 = ?")
        : QStringLiteral("UPDATE 客户信息表 SET 联系人 = ?, 手机号码 = ?, 车型 = ?, 颜色 = ?, 里程数 = ?, 车架码 = ?, 机头码 = ?, 单位 = ?, "
                         "联系电话 = ?, 传真 = ?, 地址 = ?, 邮编 = ? WHERE 车牌号码 = ?"));
    // Values follow the placeholders: twelve fields, then 客户姓名 only for a settlement, then the
    // plate for the WHERE clause, so there are 13 or 14 binds.
    QVariantList p{o.contact, o.mobile, o.model, o.colour, o.mileage, o.vin, o.engineNo, o.owner, o.phone, o.fax, o.address, o.postcode};
    if (settlement) p << o.owner;
    p << o.plate;
    db.run(q, p);
}

// The plate's service estimate written again from its readings, by hand (with the one
// estimate, so the data set's rules still hold after the floor's saves).
void floorEstimateRefresh(store::Db &db, const workshop::RepairOrder &o)
{
    // Deleting first means a plate whose readings give no estimate is left with no row at all
    // rather than an old one.
    QSqlQuery &drop = db.prepared(QStringLiteral("DELETE FROM 车辆保养估算 WHERE 车牌号码 = ?"));
    db.run(drop, {o.plate});
    // Runs inside the caller's transaction after the header update, so the order just saved is
    // among the readings; readings with no mileage or no time are skipped, and the order number
    // breaks ties between equal times.
    QSqlQuery &read = db.prepared(QStringLiteral("SELECT 接车时间, 接车里程 FROM 托修单主表 WHERE 车牌号码 = ? "
                                                 "AND 接车里程 > 0 AND 接车时间 IS NOT NULL ORDER BY 接车时间, 托修单编号"));
    db.run(read, {o.plate});
    QList<store::MileageReading> readings;
    while (read.next())
        readings << store::MileageReading{store::toDate(read.value(0)), read.value(1).toInt()};
    // The read's result is closed before the same connection runs the insert.
    read.finish();
    const auto e = store::estimateService(readings, store::kDefaultServiceIntervalKm);
    // estimateService gave nothing for these readings, so the plate keeps no estimate row.
    if (!e)
        return;
    QSqlQuery &row = db.prepared(QStringLiteral("INSERT INTO 车辆保养估算 (车牌号码, 日均里程, 最近接车时间, 最近接车里程, 保养间隔里程, "
                                                "预计保养日期, 预计保养里程) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    // The interval stored is the same constant the estimate was computed with.
    db.run(row, {o.plate, e->kmPerDay, e->lastDate, e->lastKm, store::kDefaultServiceIntervalKm, e->dueDate, e->dueKm});
}

// Hand-written statements that save a new repair order, run as the floor of the save case beside
// workshop::saveRepairOrder; the header row is updated, not inserted, because newOrder already
// took its number with beginRepairOrder.
void floorSaveOrder(store::Db &db, const WorkshopState &st)
{
    const workshop::RepairOrder &o = st.order;
    // Every statement below commits together at tx.commit().
    store::Transaction tx(db);
    QSqlQuery &head = db.prepared(QStringLiteral(
        "UPDATE 托修单主表 SET 服务部门 = ?, 接车时间 = ?, 预计完工时间 = ?, 实际单号 = ?, 车牌号码 = ?, 车型 = ?, 颜色 = ?, VIN码 = ?, "
        "发动机号 = ?, 接车里程 = ?, 托修单位 = ?, 联系人 = ?, 联系电话 = ?, 联系手机 = ?, 地址 = ?, 邮编 = ?, 传真 = ?, 接车前检查 = ?, "
        "附加管理费 = ?, 车辆状态 = ?, 备注 = ?, 业务接待 = ?, 维修技师 = ?, 质检员 = ?, 客户名 = ?, 制单员 = ?, 审核标志 = 0, "
        "取车标志 = 0, 完成标志 = 0, 付款标志 = 0 WHERE 托修单编号 = ?"));
    // 27 binds for 27 placeholders: o.number fills both 实际单号 and the WHERE key, and st.who.name
    // fills 制单员.
    db.run(head, {st.who.department, o.received, o.expectedCompletion, o.number, o.plate, o.model, o.colour, o.vin, o.engineNo,
                  o.mileage, o.owner, o.contact, o.phone, o.mobile, o.address, o.postcode, o.fax, o.inspection, o.surchargeRate,
                  o.status, o.remark, o.adviser, o.technician, o.inspector, o.customerSignature, st.who.name, o.number});
    // A flat list with 13 values per line, so 20 lines give 260 values for the 13 columns passed
    // to insertRows.
    QVariantList lines;
    for (const workshop::NoteLine &l : o.lines)
        lines << o.number << l.item << orNull(l.hours) << orNull(l.labourFee) << l.goodsCode << l.goodsName << l.unit
              << orNull(l.unitCost) << orNull(l.unitPrice) << orNull(l.quantity) << l.materialCost() << l.materialAmount() << l.remark;
    insertRows(db, QStringLiteral("托修单子表"), kOrderLineColumns.split(QLatin1Char(',')), lines);
    floorCustomerRefresh(db, o, false);
    // Comes after the header, which carries the new 接车时间 and 接车里程 that the estimate reads.
    floorEstimateRefresh(db, o);
    floorJournal(db, QStringLiteral("新增托修单:") + o.number, st.who.name);
    tx.commit();
}

// A saved repair order and a reserved settlement filled from it (untimed).
void newSettlement(store::Db &db, WorkshopState &st)
{
    // The order is saved through workshop::saveRepairOrder for both the program run and the floor
    // run, so the two settlement runs start from the same kind of stored order.
    newOrder(db, st, kLines);
    workshop::saveRepairOrder(db, st.order, {workshop::SaveMode::New, st.who, std::nullopt});
    // Reads the saved order back by its number to fill the settlement.
    newSettlementOf(db, st, st.order.number);
}

void floorSaveSettlement(store::Db &db, const WorkshopState &st)
{
    const workshop::Settlement &s = st.settlement;
    const workshop::RepairOrder &o = st.order;
    // Totals are computed once and shared by the header, the cash book and the consumption row, so
    // all three carry the same total.
    const workshop::NoteTotals t = s.totals();
    // Each line's material cost is made Money before adding, so the sum is taken in Money rather
    // than in doubles.
    store::Money cost;
    for (const workshop::NoteLine &l : s.lines)
        cost += store::Money::fromDouble(l.materialCost());
    store::Transaction tx(db);
    // Marks the order finished in the same transaction that writes its settlement as paid (付款标志
    // 1), which keeps datacheck's rule that an order is finished exactly when its settlement is
    // paid.
    QSqlQuery &finish = db.prepared(QStringLiteral("UPDATE 托修单主表 SET 完成标志 = ? WHERE 托修单编号 = ?"));
    db.run(finish, {1, s.repairOrder});
    QSqlQuery &head = db.prepared(QStringLiteral(
        "UPDATE 结算单主表 SET 托修单编号 = ?, 接车时间 = ?, 完工时间 = ?, 应结算时间 = ?, 实际单号 = ?, 车牌号码 = ?, 车型 = ?, "
        "颜色 = ?, VIN码 = ?, 发动机号 = ?, 接车里程 = ?, 托修单位 = ?, 联系人 = ?, 联系电话 = ?, 联系手机 = ?, 地址 = ?, 邮编 = ?, "
        "传真 = ?, 附加管理费 = ?, 整单金额合计 = ?, 车辆状态 = ?, 结算类型 = ?, 付款标志 = ?, 付款时间 = ?, 备注 = ?, 结算员 = ?, "
        "维修技师 = ?, 总质检员 = ?, 客户名 = ?, 制单员 = ?, 审核标志 = 0 WHERE 结算单编号 = ?"));
    // Fixed values: 车辆状态 "已结算", 结算类型 "现金", 付款标志 1, and 付款时间 the completion date; s.number fills
    // both 实际单号 and the WHERE key.
    db.run(head, {s.repairOrder, s.received, s.completed, s.due, s.number, s.plate, s.model, s.colour, s.vin, s.engineNo,
                  s.mileage, s.owner, s.contact, s.phone, s.mobile, s.address, s.postcode, s.fax, s.surchargeRate,
                  t.total.toVariant(), QStringLiteral("已结算"), QStringLiteral("现金"), 1, s.completed, s.remark, s.clerk,
                  s.technician, s.chiefInspector, s.customerSignature, st.who.name, s.number});
    // 14 values per line, matching kSettlementLineColumns.
    QVariantList lines;
    for (const workshop::NoteLine &l : s.lines)
        lines << s.number << l.item << orNull(l.labourRate) << orNull(l.hours) << orNull(l.labourFee) << l.goodsCode << l.goodsName
              << l.unit << orNull(l.unitCost) << orNull(l.unitPrice) << orNull(l.quantity) << l.materialCost() << l.materialAmount()
              << l.remark;
    insertRows(db, QStringLiteral("结算单子表"), kSettlementLineColumns.split(QLatin1Char(',')), lines);
    // One cash-book row per settlement, under 业务名称 汽车维修 with the settlement's total and 收费标志 1:
    // the row datacheck expects to match the paid settlement.
    QSqlQuery &cash = db.prepared(QStringLiteral(
        "INSERT INTO 现金帐表 (单据编号, 部门名称, 业务名称, 收费时间, 服务收费金额, 材料成本金额, 材料收费金额, 总收费金额, 收费人, "
        "收费标志, 收款时间, 收款方式) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
    // Labour, summed material cost, materials with surcharge and the total fill the four amount
    // columns.
    db.run(cash, {s.number, st.who.department, QStringLiteral("汽车维修"), s.completed, t.labour.toVariant(), cost.toVariant(),
                  t.materialWithSurcharge().toVariant(), t.total.toVariant(), s.clerk, 1, s.completed, QStringLiteral("现金")});
    QSqlQuery &use = db.prepared(QStringLiteral(
        "INSERT INTO 客户消费表 (车牌号码, 客户姓名, 消费类型, 消费时间, 服务部门, 服务员工, 收费金额, 单据编号) VALUES (?,?,?,?,?,?,?,?)"));
    db.run(use, {s.plate, s.owner, QStringLiteral("汽车维修"), s.completed, st.who.department, s.technician, t.total.toVariant(), s.number});
    // Passing true also writes 客户姓名; the values come from st.order, the order the settlement was
    // filled from.
    floorCustomerRefresh(db, o, true);
    floorJournal(db, QStringLiteral("新增结算单:") + s.number, st.who.name);
    tx.commit();
}

// The first screen of the query (the rows a grid shows at once) and its footer figures.
void floorQuery(store::Db &db, workshop::NoteTable table, const BenchEnv &env, bool withPlate)
{
    // Orders filter on 接车时间 and sort on 托修单编号; settlements filter on 完工时间 and sort on 结算单编号; both
    // month bounds are inclusive.
    const bool orders = table == workshop::NoteTable::RepairOrders;
    const QString columns = orders
        ? QStringLiteral("托修单编号, 接车时间, 车牌号码, 托修单位, 业务接待, 车辆状态, 完成标志, 备注")
        : QStringLiteral("结算单编号, 托修单编号, 完工时间, 车牌号码, 托修单位, 车辆状态, 结算类型, 整单金额合计, 付款标志, 付款时间, 结算员, 备注");
    const QString from = orders ? QStringLiteral("托修单主表") : QStringLiteral("结算单主表");
    QString where = orders ? QStringLiteral("接车时间 >= ? AND 接车时间 <= ?") : QStringLiteral("完工时间 >= ? AND 完工时间 <= ?");
    QVariantList params{env.monthFirst, env.monthLast};
    if (withPlate) {
        where += QStringLiteral(" AND 车牌号码 %1 ?").arg(db.likeOperator());
        params << QStringLiteral("%") + env.plateInMonth + QStringLiteral("%");
    }
    // Up to 255 rows in number order form the first screen.
    QSqlQuery &rows = db.prepared(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 255")
                                      .arg(columns, from, where, orders ? QStringLiteral("托修单编号") : QStringLiteral("结算单编号")));
    db.run(rows, params);
    // The rows are read through, not just executed, and the result is closed before the footer
    // statement.
    readAll(rows);
    rows.finish();
    // The footer reuses the WHERE text and its params; orders get only the count, while
    // settlements also get the sum of 整单金额合计.
    QSqlQuery &totals = db.prepared(QStringLiteral("SELECT COUNT(*)%1 FROM %2 WHERE %3")
                                        .arg(orders ? QString() : QStringLiteral(", SUM(整单金额合计)"), from, where));
    db.run(totals, params);
    readAll(totals);
    totals.finish();
}

Case queryCase(BenchEnv &env, workshop::NoteTable table, bool withPlate)
{
    const bool orders = table == workshop::NoteTable::RepairOrders;
    Case c;
    // For a settlement query with the plate, the name becomes settlement_query_month_plate and the
    // label "settlement query, 1 month + plate".
    c.name = QStringLiteral("%1_month%2").arg(orders ? QStringLiteral("repair_order_query") : QStringLiteral("settlement_query"),
                                              withPlate ? QStringLiteral("_plate") : QString());
    c.label = QStringLiteral("%1 query, 1 month%2").arg(orders ? QStringLiteral("repair order") : QStringLiteral("settlement"),
                                                       withPlate ? QStringLiteral(" + plate") : QString());
    c.kind = CaseKind::Query;
    c.reps = env.reps;
    // env is captured by reference, so the BenchEnv must outlive the returned case.
    c.program.run = [&env, table, withPlate] {
        // An empty column and condition leave the query to the month alone; the plate case fills
        // them with the plate column and plateInMonth.
        workshop::NoteFilter f{env.monthFirst, env.monthLast, QString(), QString()};
        if (withPlate) {
            f.column = QStringLiteral("车牌号码");
            f.condition = env.plateInMonth;
        }
        const workshop::QueryScreen screen = workshop::runNoteQuery(env.db, table, f);
        // A query that returns no rows stops the run with a DbError rather than timing an empty
        // result.
        if (screen.rows == 0)
            throw store::DbError(QStringLiteral("the query found nothing"));
    };
    c.floor.run = [&env, table, withPlate] { floorQuery(env.db, table, env, withPlate); };
    // Only the cases without the plate carry the note.
    c.note = withPlate ? QString() : QStringLiteral("timed: the first screen (255 rows) and the footer's count/sum, as the grid shows it");
    return c;
}

} // namespace

// Loads the pools new orders draw from: up to 1000 vehicles of the branch in plate order; every
// service item as a labour line of 2 hours at its service charge; and up to 2000 goods stocked in
// the branch's warehouse, at their average cost and suggested price.
void loadWorkshopState(store::Db &db, const BenchEnv &env, WorkshopState &st)
{
    QSqlQuery v = db.exec(QStringLiteral("SELECT 车牌号码, 车型, 颜色, 车架码, 机头码, 客户姓名, 联系人, 联系电话, 手机号码, 地址, 邮编, 里程数 "
                                         "FROM 客户信息表 WHERE 建档部门 = ? ORDER BY 车牌号码 LIMIT 1000"),
                          {env.branchName});
    // Fields are taken by position, in the order the SELECT names them; mileage is the only one
    // read as an int.
    while (v.next())
        st.vehicles.push_back({v.value(0).toString(), v.value(1).toString(), v.value(2).toString(), v.value(3).toString(),
                               v.value(4).toString(), v.value(5).toString(), v.value(6).toString(), v.value(7).toString(),
                               v.value(8).toString(), v.value(9).toString(), v.value(10).toString(), v.value(11).toInt()});
    QSqlQuery s = db.exec(QStringLiteral("SELECT 服务项目名称, 服务收费金额 FROM 服务项目信息表"));
    while (s.next()) {
        workshop::NoteLine l;
        l.item = s.value(0).toString();
        l.hours = 2.0;
        l.labourFee = store::Money::fromVariant(s.value(1)).toDouble();
        st.labour.push_back(l);
    }
    QSqlQuery g = db.exec(QStringLiteral("SELECT 物品编号, 物品名称, 物品单位, 平均成本, 建议销售价 FROM 物品库存表 WHERE 仓库 = ? "
                                         "ORDER BY 物品编号 LIMIT 2000"),
                          {env.branchName});
    while (g.next()) {
        workshop::NoteLine l;
        l.goodsCode = g.value(0).toString();
        l.goodsName = g.value(1).toString();
        l.unit = g.value(2).toString();
        l.unitCost = g.value(3).toDouble();
        l.unitPrice = store::Money::fromVariant(g.value(4)).toDouble();
        st.materials.push_back(l);
    }
    // newOrder draws with rng.below over each pool, so an empty pool stops loading here with a
    // DbError.
    if (st.vehicles.empty() || st.labour.empty() || st.materials.empty())
        throw store::DbError(QStringLiteral("the data set has no vehicles, repair items or stock of %1").arg(env.branchName));
    st.who = {env.operatorCode, env.operatorName, QStringLiteral("经理"), env.branchName, QStringLiteral("湘A")};
    // The branch's first employee by number serves as both technician and inspector of every
    // order.
    st.technician = db.scalar(QStringLiteral("SELECT 员工姓名 FROM 员工信息表 WHERE 所在部门 = ? ORDER BY 员工编号"), {env.branchName}).toString();
    st.inspector = st.technician;
}

// Takes a number with beginRepairOrder, which writes to the database, then fills the order from a
// random vehicle, received today and expected in 3 days.
void newOrder(store::Db &db, WorkshopState &st, int lines)
{
    const Vehicle &v = st.vehicles[size_t(st.rng.below(int(st.vehicles.size())))];
    workshop::RepairOrder o;
    o.number = workshop::beginRepairOrder(db, st.who.department);
    o.department = st.who.department;
    o.received = QDate::currentDate();
    o.expectedCompletion = o.received.addDays(3);
    o.plate = v.plate; o.model = v.model; o.colour = v.colour; o.vin = v.vin; o.engineNo = v.engine;
    o.mileage = v.mileage; o.owner = v.owner; o.contact = v.contact; o.phone = v.phone; o.mobile = v.mobile;
    o.address = v.address; o.postcode = v.postcode;
    o.inspection = QStringLiteral("外观完好");
    o.status = QStringLiteral("已接车");
    o.adviser = st.who.name;
    o.technician = st.technician;
    o.inspector = st.inspector;
    for (int i = 0; i < lines; ++i) {
        // Even lines copy a labour item and odd lines a goods item, so 20 lines give 10 of each.
        workshop::NoteLine l = i % 2 == 0 ? st.labour[size_t(st.rng.below(int(st.labour.size())))]
                                          : st.materials[size_t(st.rng.below(int(st.materials.size())))];
        if (i % 2)
            l.quantity = st.rng.range(1, 4);
        o.lines.append(l);
    }
    // Replaces st.order, which the run that follows saves.
    st.order = o;
}

// Takes a settlement number, then fills the settlement from the stored order through
// repairOrderToSettle; completion and due dates are today, and payment is cash.
void newSettlementOf(store::Db &db, WorkshopState &st, const QString &orderNumber)
{
    workshop::Settlement s;
    s.number = workshop::beginSettlement(db, st.who.department);
    s.department = st.who.department;
    workshop::fillFromRepairOrder(s, workshop::repairOrderToSettle(db, orderNumber, s.number));
    s.completed = s.due = QDate::currentDate();
    s.payment = workshop::PaymentKind::Cash;
    s.clerk = st.who.name;
    s.chiefInspector = st.inspector;
    st.settlement = s;
}

std::vector<Case> workshopCases(BenchEnv &env)
{
    // db is env.db and is captured by reference in the lambdas, so env must outlive the returned
    // cases.
    store::Db &db = env.db;
    // One shared state, captured by value in every prepare and run: prepare writes st->order or
    // st->settlement, and the run that follows saves it.
    auto st = std::make_shared<WorkshopState>();
    loadWorkshopState(db, env, *st);
    std::vector<Case> cases;
    {
        Case c;
        c.name = QStringLiteral("repair_order_save_20");
        c.label = QStringLiteral("save repair order, 20 lines");
        c.kind = CaseKind::Save;
        c.reps = env.reps;
        c.note = QStringLiteral("number reserved at 新增 (untimed); timed: header, lines, customer record, service estimate, journal");
        // Program and floor prepare alike, outside the timing, so the two differ only in the run.
        c.program.prepare = [&db, st] { newOrder(db, *st, kLines); };
        c.program.run = [&db, st] { workshop::saveRepairOrder(db, st->order, {workshop::SaveMode::New, st->who, std::nullopt}); };
        c.floor.prepare = [&db, st] { newOrder(db, *st, kLines); };
        c.floor.run = [&db, st] { floorSaveOrder(db, *st); };
        cases.push_back(c);
    }
    {
        Case c;
        c.name = QStringLiteral("settlement_save_20");
        c.label = QStringLiteral("save settlement, 20 lines");
        c.kind = CaseKind::Save;
        c.reps = env.reps;
        c.note = QStringLiteral("repair order saved and loaded (untimed); timed: order flag, header, lines, cash book, consumption, "
                                "customer, journal");
        c.program.prepare = [&db, st] { newSettlement(db, *st); };
        c.program.run = [&db, st] {
            workshop::saveSettlement(db, st->settlement, {workshop::SaveMode::New, st->who, QDate::currentDate()});
        };
        c.floor.prepare = [&db, st] { newSettlement(db, *st); };
        c.floor.run = [&db, st] { floorSaveSettlement(db, *st); };
        cases.push_back(c);
    }
    // Checked after the save cases are built, but a throw here returns none of them.
    if (env.plateInMonth.isEmpty())
        throw store::DbError(QStringLiteral("no vehicle with repair orders in the month queried"));
    cases.push_back(queryCase(env, workshop::NoteTable::RepairOrders, false));
    cases.push_back(queryCase(env, workshop::NoteTable::RepairOrders, true));
    cases.push_back(queryCase(env, workshop::NoteTable::Settlements, false));
    cases.push_back(queryCase(env, workshop::NoteTable::Settlements, true));
    return cases;
}

} // namespace bench
