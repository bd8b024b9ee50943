/*
 * Fills a blank database with a small demo shop through the same services the forms use, all
 * inside the one transaction that loadDemoData opens. Setup data comes first: branches, staff, one
 * counter clerk per department, suppliers, goods with an opening purchase, service items, customer
 * cards and card types. History then replays the shop's days in order with one seeded random
 * generator. It shares the vehicle list, whose mileage grows from order to order, and a queue of
 * orders waiting for their settlement day. Due dates, decoration notes and mileage customers are
 * written afterwards, and reminder days are rebuilt last, after every card is in place.
 */
#include "app/demodata.h"
#include "admin/dept/deptservice.h"
#include "admin/dept/employeeservice.h"
#include "customers/customerrecords.h"
#include "customers/suppliers/supplierservice.h"
#include "sampledata/rng.h"
#include "sampledata/vehicles.h"
#include "sampledata/vocab.h"
#include "stock/categoryservice.h"
#include "stock/goodsservice.h"
#include "stock/stockin/stockinservice.h"
#include "store/blankdb.h"
#include "store/functions.h"
#include "store/numbering.h"
#include "store/password.h"
#include "store/reminderdays.h"
#include "workshop/repairorders.h"
#include "workshop/serviceitems.h"
#include "workshop/settlements/settlements.h"

#include <QMap>

#include <cmath>
#include <iterator>
#include <set>
#include <vector>

namespace app {

namespace {
// Every setup service call is made under the super user's name as its operator.
const QString kAdmin = store::kSuperUserName;
// The branch names are lookup keys as well as labels: addClerk finds the department code by this
// name, and the staff and workshop tables name their departments with the same text.
constexpr const char *kXingsha = "骏程汽修星沙分店";
constexpr const char *kHexi = "骏程汽修河西分店";

store::Money yuan(const char *text) { return store::Money::parse(QString::fromUtf8(text)); }
QString text(const char *utf8) { return QString::fromUtf8(utf8); }
// Rounds to cents, e.g. 198 × 1.0123 = 200.4354 → round(20043.54) / 100 = 200.44.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// Adds the two branches through the department service, then gives the existing head-office row
// its plate prefix, address and phone with a direct UPDATE keyed by its code.
void addBranches(store::Db &db)
{
    const struct { const char *name, *address, *phone; } branches[] = {
        {kXingsha, "长沙县星沙大道 18 号", "0731-84001234"},
        {kHexi, "岳麓区麓山南路 66 号", "0731-88005678"},
    };
    for (const auto &b : branches) {
        admin::Department d;
        // The next code is asked for on each pass, after the previous branch has been added, so
        // the two branches get distinct codes.
        d.code = admin::nextDepartmentCode(db);
        d.name = text(b.name);
        d.address = text(b.address);
        d.phone = text(b.phone);
        admin::addDepartment(db, d, kAdmin);
    }
    db.execWrite(QStringLiteral("UPDATE 部门信息 SET 车牌字头 = ?, 部门地址 = ?, 部门电话 = ? WHERE 部门编号 = ?"),
                 {QStringLiteral("湘A"), QStringLiteral("长沙市芙蓉区五一大道 1 号"), QStringLiteral("0731-82220000"),
                  store::kHeadOfficeCode});
}

// The head office's name here must equal store::kHeadOfficeName. History looks up the clerk of a
// department by this text, and loadDemoData keys the clerk codes by kHeadOfficeName.
void addStaff(store::Db &db)
{
    const char *head = "骏程汽车维修中心";
    const struct { const char *name, *dept, *group, *grade; } staff[] = {
        {"李明", head, "前台", "主管"}, {"王强", head, "机修组", "技师"},
        {"赵刚", head, "质检组", "质检员"}, {"陈芳", head, "收银", "收银员"},
        {"刘洋", kXingsha, "机修组", "技师"}, {"周敏", kHexi, "美容组", "美容师"},
        {"孙磊", head, "机修组", "技师"}, {"吴静", kXingsha, "前台", "接待员"},
        {"郑浩", kXingsha, "机修组", "技师"}, {"何娟", kHexi, "前台", "接待员"},
        {"冯超", kHexi, "机修组", "技师"},
    };
    for (const auto &s : staff) {
        admin::Employee e;
        e.name = text(s.name);
        e.department = text(s.dept);
        e.group = text(s.group);
        e.grade = text(s.grade);
        admin::addEmployee(db, e, kAdmin);
    }
}

// A counter clerk with the rights of daily work; returns the operator code.
QString addClerk(store::Db &db, const QString &department, const QString &name)
{
    // The number reservation, the operator row and its rights rows commit together.
    store::Transaction tx(db);
    const QString deptCode = store::departmentCodeByName(db, department);
    // Operator numbers are counted per department code, which gives the 000001 / 000101 / 000201
    // pattern that loadDemoData describes.
    const store::ReservedNumber code = store::reserveNumber(db, store::CounterKind::Operator, deptCode);
    db.execWrite(QStringLiteral("INSERT INTO 操作员信息表 (操作员代号, 操作员姓名, 操作员类别, 操作员密码, 所属部门, 部门编号) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {code.number, name, QStringLiteral("操作员"), store::hashPassword(kDemoClerkPassword), department,
                  deptCode});
    // One rights row per function name. The clerk gets these ten functions and no others.
    for (const char *f : {"托修单录入", "托修单查询", "结算单录入", "结算单查询", "物品查询", "客户信息录入", "客户信息查询",
                          "客户清单", "客户消费积分", "修改密码"})
        db.execWrite(QStringLiteral("INSERT INTO 权限信息表 (操作员代号, 功能名称) VALUES (?, ?)"), {code.number, text(f)});
    tx.commit();
    return code.number;
}

// The opening purchase, received into the head office's warehouse on the history's first day.
std::vector<stock::Goods> addGoodsAndStock(store::Db &db, const QDate &day)
{
    // Each row gives a category, name, size, unit, brand, purchase and sale price as decimal text,
    // a barcode and an opening quantity.
    const struct { const char *category, *name, *size, *unit, *brand, *buy, *sell, *barcode; double qty; } goods[] = {
        {"机油", "全合成机油 5W-30 4L", "SN 4L", "桶", "美孚", "198", "268", "6901234500011", 40},
        {"机油", "半合成机油 10W-40 4L", "SL 4L", "桶", "壳牌", "128", "178", "6901234500028", 30},
        {"滤清器", "机油滤清器", "W712", "个", "曼牌", "25", "45", "6901234500035", 60},
        {"滤清器", "空气滤清器", "C2029", "个", "曼牌", "38", "68", "6901234500042", 40},
        {"刹车系统", "前刹车片（原厂）", "凯美瑞", "套", "博世", "260", "420", "6901234500059", 12},
        {"刹车系统", "刹车油 DOT4", "1L", "瓶", "博世", "35", "58", "6901234500066", 24},
        {"轮胎", "轮胎 205/55R16", "91V", "条", "米其林", "520", "720", "6901234500073", 16},
        {"美容用品", "空调清洗剂", "500ml", "瓶", "3M", "18", "35", "6901234500080", 48},
    };
    QStringList made;
    QList<stock::StockInLine> lines;
    std::vector<stock::Goods> catalogue;
    for (const auto &g : goods) {
        const QString category = text(g.category);
        // A category is created only the first time it appears, e.g. 机油 for the first oil and not
        // again for the second.
        if (!made.contains(category)) {
            stock::addCategory(db, category, kAdmin);
            made << category;
        }
        stock::Goods item;
        item.name = text(g.name);
        item.specs = text(g.size);
        item.category = category;
        item.unit = text(g.unit);
        item.brand = text(g.brand);
        item.purchasePrice = yuan(g.buy);
        item.salePrice = yuan(g.sell);
        // The lowest allowed price is set to the purchase price.
        item.lowestPrice = yuan(g.buy);
        item.barcode = text(g.barcode);
        // The code returned by addGoods is kept in the item. The catalogue handed to History needs
        // it for its stock lookups and material lines.
        item.code = stock::addGoods(db, item, std::nullopt, kAdmin);
        stock::StockInLine line = stock::lineForGoods(item, item.purchasePrice.toDouble(), g.qty);
        // The amount is price × quantity, e.g. 198 × 40 = 7920 for the first oil.
        line.amount = stock::lineAmount(line.price, line.quantity);
        lines << line;
        catalogue.push_back(item);
    }
    stock::StockInHeader header;
    header.date = day;
    header.supplier = QStringLiteral("长沙汽配城供应站");
    header.warehouse = store::kHeadOfficeName;
    header.handler = QStringLiteral("李明");
    header.remark = QStringLiteral("演示数据: 期初采购");
    // All eight lines go into one stock-in note for the head office's warehouse, dated the
    // history's first day.
    stock::enterStockInNote(db, header, lines, kAdmin);
    return catalogue;
}

// History::purchase also draws its suppliers at random from this table. The opening purchase names
// the first entry.
const struct { const char *name, *type, *contact, *phone; } kSuppliers[] = {
    {"长沙汽配城供应站", "配件", "黄经理", "0731-85550001"},
    {"湖南美孚润滑油经销部", "油品", "孙小姐", "0731-85550002"},
    {"星城轮胎批发行", "轮胎", "吴先生", "0731-85550003"},
};

void addSuppliers(store::Db &db)
{
    for (const auto &s : kSuppliers) {
        customers::Supplier x;
        x.code = customers::nextSupplierCode(db);
        x.name = text(s.name);
        x.type = text(s.type);
        x.contact = text(s.contact);
        x.phone = text(s.phone);
        customers::addSupplier(db, x, kAdmin);
    }
}

// This table also serves as the pool for History::labourLine. Each item's fee is used as its
// lowest fee too.
const struct { const char *category, *name, *fee; } kServiceItems[] = {
    {"保养", "更换机油机滤", "30"}, {"保养", "更换空气滤清器", "20"}, {"保养", "四轮定位", "120"},
    {"机修", "更换前刹车片", "150"}, {"机修", "发动机故障检测", "100"},
    {"钣金喷漆", "单面喷漆", "400"}, {"美容", "空调系统清洗", "80"}, {"美容", "精致洗车", "30"},
};

void addServiceItems(store::Db &db)
{
    QStringList made;
    for (const auto &i : kServiceItems) {
        const QString category = text(i.category);
        if (!made.contains(category)) {
            workshop::addServiceCategory(db, category, kAdmin);
            made << category;
        }
        workshop::ServiceItem item;
        item.category = category;
        item.name = text(i.name);
        item.fee = yuan(i.fee);
        item.lowestFee = yuan(i.fee);
        workshop::addServiceItem(db, item, kAdmin);
    }
}

struct DemoCar { const char *plate, *model, *colour, *owner, *phone; int km; };
// The order matters: History takes these three cars first, and addDecorationNotes picks cars 0 and
// 2 by index.
const DemoCar kCars[] = {
    {"湘A12345", "丰田凯美瑞 2.5L", "白", "张伟", "13800001111", 86420},
    {"湘A88A12", "大众朗逸 1.5L", "银", "长沙顺达物流有限公司", "0731-86661234", 45210},
    {"湘AD1234", "比亚迪汉 EV", "黑", "王丽", "13900002222", 12030},
};

// Creates each car's customer card as if a head-office settlement on the first day had produced
// it. One card then gets two near due dates, and the two card types are inserted directly.
void addCustomersAndCardTypes(store::Db &db, const QDate &firstDay, const QDate &today)
{
    store::Transaction tx(db);
    for (const auto &c : kCars) {
        customers::VehicleOwner v;
        v.plate = text(c.plate);
        v.model = text(c.model);
        v.colour = text(c.colour);
        v.owner = text(c.owner);
        v.phone = text(c.phone);
        v.mileage = c.km;
        customers::createOrRefreshFromNote(db, v, customers::NoteKind::Settlement, store::kHeadOfficeName, firstDay);
    }
    // Due dates inside the reminder window, so the due-reminder list has something to show.
    db.execWrite(QStringLiteral("UPDATE 客户信息表 SET 年审时间 = ?, 打腊时间 = ? WHERE 车牌号码 = ?"),
                 {today.addDays(7), today.addDays(10), QStringLiteral("湘A12345")});
    // Card types have no service of their own yet: the setup form writes exactly these two columns.
    for (const auto &[type, desc] : {std::pair{"普通洗车卡", "10 次精致洗车"}, std::pair{"年卡", "一年内不限次数洗车"}})
        db.execWrite(QStringLiteral("INSERT INTO 会员类别信息表 (会员类别, 会员描述) VALUES (?, ?)"), {text(type), text(desc)});
    tx.commit();
}

// A few weeks of the shop's work, day by day, following the rules of the benchmark's
// generator at a small scale: purchases into the warehouses; repair orders of 2-5 lines
// (half labour, a third material, the rest both), one in ten with a 5% surcharge; an
// order is finished 0-3 days after it came in and settled that day unless it is still
// in the workshop (received in the last two days or finishing after today); nine
// settlements in ten are paid in cash, the others put on account.
class History {
public:
    // clerkCodes: the operator code of each department's clerk, by department name.
    History(store::Db &db, const DemoOptions &o, std::vector<stock::Goods> goods, QMap<QString, QString> clerkCodes)
        : m_db(db), m_o(o), m_rng(o.seed), m_goods(std::move(goods)), m_clerkCodes(std::move(clerkCodes)),
          m_firstDay(o.today.addDays(1 - kDemoHistoryDays))
    {
        // The vehicle pool holds the three fixed cars, followed by kGeneratedVehicles cars derived
        // from the seed.
        for (const auto &c : kCars) {
            workshop::NoteVehicle v;
            v.plate = text(c.plate);
            v.model = text(c.model);
            v.colour = text(c.colour);
            v.owner = v.contact = text(c.owner);
            v.phone = text(c.phone);
            v.mileage = c.km;
            m_vehicles.push_back(v);
        }
        for (int i = 0; i < kGeneratedVehicles; ++i) {
            const sampledata::VehicleOwner g = sampledata::vehicleOwner(o.seed, i);
            workshop::NoteVehicle v;
            v.plate = g.plate;
            v.model = g.model;
            v.colour = g.colour;
            v.vin = g.vin;
            v.engineNo = g.engine;
            // The starting mileage is 3000 plus the hash modulo 60000, i.e. 3000–62999. It is
            // fixed by the seed and the index, not drawn from m_rng.
            v.mileage = 3000 + int(sampledata::Rng::hash(o.seed, uint64_t(i)) % 60000);
            v.owner = g.name;
            v.contact = g.contact;
            v.phone = g.phone;
            v.mobile = g.mobile;
            v.address = g.address;
            v.postcode = g.postcode;
            m_vehicles.push_back(v);
        }
    }

    void run()
    {
        // Within each day, purchases run first, then new orders, then settlements. An order
        // finished on the day it came in is already queued and settles that same day.
        for (int day = 0; day < kDemoHistoryDays; ++day) {
            const QDate d = m_firstDay.addDays(day);
            for (int w = 0; w < int(std::size(kWorkshops)); ++w) {
                const Workshop &ws = kWorkshops[w];
                // For example, the head office (7, 0) buys on days 0, 7, 14 and 21, Xingsha (14,
                // 1) on days 1 and 15, and Hexi (14, 2) on days 2 and 16.
                if (day % ws.purchaseEvery == ws.purchaseDay)
                    purchase(w, d);
            }
            for (int w = 0; w < int(std::size(kWorkshops)); ++w) {
                const int orders = m_rng.range(0, kWorkshops[w].ordersPerDayMax);
                for (int i = 0; i < orders; ++i)
                    repairOrder(w, d);
            }
            // Settled in the order the orders came in, on the day they were finished.
            std::vector<Pending> later;
            // Every queued order has received ≤ finished ≤ today, and the last day of the loop is
            // today, so the queue is empty once run ends.
            for (const Pending &p : m_pending) {
                if (p.finished == d)
                    settle(p);
                else
                    later.push_back(p);
            }
            // The queue keeps the orders still waiting, in their original order of arrival.
            m_pending.swap(later);
        }
    }

private:
    static constexpr int kGeneratedVehicles = 18;

    struct Workshop {
        const char *department, *clerk, *adviser;
        const char *technicians[2];
        const char *inspector;        // none: the technician not doing the work inspects it
        int ordersPerDayMax;
        int purchaseEvery, purchaseDay;   // a purchase on the days where day % purchaseEvery == purchaseDay
    };
    // A workshop's index is the w passed around and stored in Pending. Its department text is the
    // key into m_clerkCodes, and at the branches the clerk is also the adviser.
    static constexpr Workshop kWorkshops[] = {
        {"骏程汽车维修中心", "陈芳", "李明", {"王强", "孙磊"}, "赵刚", 2, 7, 0},
        {kXingsha, "吴静", "吴静", {"刘洋", "郑浩"}, nullptr, 1, 14, 1},
        {kHexi, "何娟", "何娟", {"冯超", "周敏"}, nullptr, 1, 14, 2},
    };

    // An order that will be settled, held until the day it is finished. The payment kind is
    // decided when the order is made.
    struct Pending {
        QString order;
        QDate finished;
        bool cash = true;
        int workshop = 0;
    };

    // The clerk's operator code comes from m_clerkCodes by department name. QMap::value gives an
    // empty code if the name is missing.
    store::OperatorContext who(int w) const
    {
        const Workshop &ws = kWorkshops[w];
        const QString dept = text(ws.department);
        return {m_clerkCodes.value(dept), text(ws.clerk), QStringLiteral("操作员"), dept, QStringLiteral("湘A")};
    }

    // A purchase of a few catalogue goods at the reference price give or take 3%
    // (the opening purchase of the head office is made separately, on day 0).
    void purchase(int w, const QDate &d)
    {
        const Workshop &ws = kWorkshops[w];
        // The head office's purchase day 0 falls on the first day, which the opening purchase
        // already covers.
        if (w == 0 && d == m_firstDay)
            return;
        QList<stock::StockInLine> lines;
        std::set<int> seen;
        // Draws 3–5 distinct goods, skipping repeats through `seen`. The catalogue has eight
        // goods, so the loop always ends.
        const int count = m_rng.range(3, 5);
        while (int(lines.size()) < count) {
            const int g = m_rng.below(int(m_goods.size()));
            if (!seen.insert(g).second)
                continue;
            // The price is the reference price scaled by 0.97 + 0.06 × unit, e.g. 198 × 0.99 =
            // 196.02.
            const double price = round2(m_goods[size_t(g)].purchasePrice.toDouble() * (0.97 + 0.06 * m_rng.unit()));
            stock::StockInLine line = stock::lineForGoods(m_goods[size_t(g)], price, m_rng.range(2, 6));
            line.amount = stock::lineAmount(line.price, line.quantity);
            lines << line;
        }
        stock::StockInHeader header;
        header.date = d;
        header.supplier = text(kSuppliers[m_rng.below(int(std::size(kSuppliers)))].name);
        header.warehouse = text(ws.department);
        header.handler = text(ws.adviser);
        // The adviser is recorded as the handler, and the note is entered under the clerk's name.
        stock::enterStockInNote(m_db, header, lines, text(ws.clerk));
    }

    workshop::NoteLine labourLine()
    {
        const auto &item = kServiceItems[m_rng.below(int(std::size(kServiceItems)))];
        workshop::NoteLine l;
        l.item = text(item.name);
        // Hours run from 0.5 to 6 in steps of half an hour.
        l.hours = m_rng.range(1, 12) * 0.5;
        l.labourFee = yuan(item.fee).toDouble();
        return l;
    }

    // A material at the warehouse's average cost (the reference purchase price when the
    // warehouse holds none) and the reference sale price.
    void addMaterial(workshop::NoteLine &l, const QString &warehouse)
    {
        const stock::Goods &g = m_goods[size_t(m_rng.below(int(m_goods.size())))];
        const std::optional<stock::StockLevel> level = stock::stockLevel(m_db, g.code, warehouse);
        l.goodsCode = g.code;
        l.goodsName = g.name;
        l.unit = g.unit;
        // A branch warehouse before its first purchase has no stock, so its materials fall back to
        // the reference purchase price.
        l.unitCost = level && level->quantity > 0 ? level->averageCost : g.purchasePrice.toDouble();
        l.unitPrice = g.salePrice.toDouble();
        l.quantity = m_rng.range(1, 4);
    }

    void repairOrder(int w, const QDate &received)
    {
        const Workshop &ws = kWorkshops[w];
        // The vehicle is taken by reference, so the added mileage carries over to that car's later
        // orders, capped at 999999.
        workshop::NoteVehicle &vehicle = m_vehicles[size_t(m_rng.below(int(m_vehicles.size())))];
        vehicle.mileage = qMin(999999, vehicle.mileage + m_rng.range(300, 6000));
        const int tech = m_rng.below(2);

        workshop::RepairOrder o;
        // Copies all the vehicle fields into the order's vehicle part in one step.
        static_cast<workshop::NoteVehicle &>(o) = vehicle;
        o.department = text(ws.department);
        o.received = received;
        o.expectedCompletion = received.addDays(3);
        o.inspection = sampledata::vocab::inspectionNotes()[m_rng.below(int(sampledata::vocab::inspectionNotes().size()))];
        o.surchargeRate = m_rng.chance(0.1) ? 5.0 : 0.0;
        o.adviser = text(ws.adviser);
        o.technician = text(ws.technicians[tech]);
        // The branches have no inspector, so the other technician inspects: technician 0 is
        // checked by technicians[1], and the other way round.
        o.inspector = text(ws.inspector ? ws.inspector : ws.technicians[1 - tech]);
        const int lines = m_rng.range(2, 5);
        for (int i = 0; i < lines; ++i) {
            const int kind = m_rng.below(10);   // 0-4 labour, 5-7 material, 8-9 both
            // Material-only lines (5–7) start from an empty line.
            workshop::NoteLine l = kind < 5 || kind >= 8 ? labourLine() : workshop::NoteLine{};
            if (kind >= 5)
                addMaterial(l, o.department);
            o.lines << l;
        }
        const QDate finished = received.addDays(m_rng.range(0, 3));
        // For example, an order received yesterday is never settled (daysTo 1 < 2). One received
        // five days ago and finished three days later is settled on the day it was finished.
        const bool settled = finished <= m_o.today && received.daysTo(m_o.today) >= 2;
        // The payment kind is drawn for every order, settled or not, so the draws that follow do
        // not depend on the settled test.
        const bool cash = m_rng.chance(0.9);
        o.status = settled ? QStringLiteral("维修完成") : QStringLiteral("正在维修");

        o.number = workshop::beginRepairOrder(m_db, o.department);
        // The order is saved as new, dated the day it was received, under the workshop clerk.
        workshop::saveRepairOrder(m_db, o, {.mode = workshop::SaveMode::New, .who = who(w), .today = received});
        if (settled)
            m_pending.push_back({o.number, finished, cash, w});
    }

    void settle(const Pending &p)
    {
        const store::OperatorContext clerk = who(p.workshop);
        workshop::Settlement s;
        s.number = workshop::beginSettlement(m_db, clerk.department);
        s.department = clerk.department;
        // Loads the order for this settlement number, and the settlement is then filled from it.
        const workshop::RepairOrder order = workshop::repairOrderToSettle(m_db, p.order, s.number);
        workshop::fillFromRepairOrder(s, order);
        // The completion date, the due date and the save date all equal the finished day queued
        // for the order.
        s.completed = s.due = p.finished;
        s.payment = p.cash ? workshop::PaymentKind::Cash : workshop::PaymentKind::OnAccount;
        s.clerk = clerk.name;
        s.chiefInspector = order.inspector;
        workshop::saveSettlement(m_db, s, {.mode = workshop::SaveMode::New, .who = clerk, .today = p.finished});
    }

    store::Db &m_db;
    DemoOptions m_o;
    // One generator serves the whole history, so changing the number or order of any draw changes
    // everything that follows.
    sampledata::Rng m_rng;
    std::vector<stock::Goods> m_goods;
    QMap<QString, QString> m_clerkCodes;
    QDate m_firstDay;
    std::vector<workshop::NoteVehicle> m_vehicles;
    // Orders waiting to be settled, kept in the order they came in.
    std::vector<Pending> m_pending;
};

// What the counter staff set on the customer cards: due dates spread around today, so each
// kind of the due-reminder list shown after the login has some customers overdue, some
// due in the days ahead and some not yet due.
void addDueDates(store::Db &db, const QDate &today)
{
    QStringList plates;
    // The cards are read in plate order, which fixes the date pattern for each plate.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 车牌号码 FROM 客户信息表 ORDER BY 车牌号码"));
    while (q.next())
        plates << q.value(0).toString();
    // The query is finished before the UPDATEs that follow.
    q.finish();
    const QStringList columns{QStringLiteral("年审时间"), QStringLiteral("购保险时间"), QStringLiteral("换机油时间"),
                              QStringLiteral("打腊时间"), QStringLiteral("封釉时间"), QStringLiteral("二保时间")};
    for (int i = 0; i < plates.size(); ++i) {
        for (int k = 0; k < columns.size(); ++k) {
            // Every third card leaves a date empty; the others fall from 10 days ago to 50 ahead.
            if ((i + k) % 3 == 2)
                continue;
            // The sum modulo 60 gives offsets from −10 to 49, e.g. card 0, column 0 → −10, and
            // card 1, column 1 → 18 − 10 = 8.
            const int offset = int((i * 7 + k * 11) % 60) - 10;
            db.execWrite(QStringLiteral("UPDATE 客户信息表 SET %1 = ? WHERE 车牌号码 = ?").arg(columns[k]),
                         {today.addDays(offset), plates[i]});
        }
    }
}

// Two decoration notes of the head office, one paid and one not, as the shop's older system
// left them (nothing in the program writes them): the display and the print have notes to show.
void addDecorationNotes(store::Db &db, const QDate &today)
{
    struct Job { const char *item; int fee; const char *goods; const char *unit; const char *price; double qty; };
    struct Note { const char *number; int car; int daysAgo; bool paid; const char *warranty; std::vector<Job> jobs; };
    const Note notes[] = {
        {"000000000001", 0, 6, true, "太阳膜", {{"贴太阳膜", 200, "3M太阳膜", "套", "880", 1}, {"脚垫", 0, "全包围脚垫", "套", "360", 1}}},
        {"000000000002", 2, 2, false, "倒车雷达", {{"安装倒车雷达", 150, "倒车雷达", "套", "420.5", 1}, {"行车记录仪安装", 80, {}, {}, {}, 0}}},
    };
    // Each note uses the car picked by index. It is received daysAgo days before today and picked
    // up the next day, and model and contact are cut to six characters. An unpaid note gets a null
    // payment date.
    for (const Note &n : notes) {
        const DemoCar &c = kCars[n.car];
        const QDate received = today.addDays(-n.daysAgo);
        db.execWrite(QStringLiteral("INSERT INTO 装簧单主表 (装簧单编号, 服务部门, 接收时间, 取车时间, 车牌号码, 车型, 颜色, 里程数, "
                                    "托修单位, 联系人, 联系电话, 接车员, 装簧员, 保修项目一, 保修期一, 收费标志, 付款标志, 付款时间) "
                                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                     {text(n.number), store::kHeadOfficeName, received, received.addDays(1), text(c.plate),
                      text(c.model).left(6), text(c.colour), c.km, text(c.owner), text(c.owner).left(6), text(c.phone),
                      QStringLiteral("陈芳"), QStringLiteral("周敏"), text(n.warranty), 12, 1, n.paid ? 1 : 0,
                      n.paid ? QVariant(received.addDays(1)) : QVariant(QMetaType::fromType<QDate>())});
        for (const Job &j : n.jobs) {
            // A job without goods gets a zero price and null goods and unit columns. Its total is
            // the fee alone, e.g. 80. Otherwise the total is fee + price × quantity, e.g. 200 +
            // 880 × 1 = 1080.
            const store::Money price = j.price ? yuan(j.price) : store::Money();
            db.execWrite(QStringLiteral("INSERT INTO 装簧单子表 (装簧单编号, 托收项目, 工时费, 物品名称, 单位, 物品单价, 物品数量, 金额合计) "
                                        "VALUES (?,?,?,?,?,?,?,?)"),
                         {text(n.number), text(j.item), store::Money::fromYuan(j.fee).toVariant(),
                          j.goods ? QVariant(text(j.goods)) : QVariant(QMetaType::fromType<QString>()),
                          j.unit ? QVariant(text(j.unit)) : QVariant(QMetaType::fromType<QString>()),
                          price.toDouble(), j.qty, (store::Money::fromYuan(j.fee) + price.times(j.qty)).toVariant()});
        }
    }
}

// Two customers whose repair-order readings give the mileage reminder something to show:
// 彭勇 drives a ride-hailing car about 200 km a day and is due for a service in six days;
// 陈静 came once only and is not listed.
void addMileageCustomers(store::Db &db, const QDate &today, const QString &clerkCode)
{
    struct Visit { int daysAgo; int km; };
    struct Regular { const char *plate, *model, *colour, *owner, *phone; std::vector<Visit> visits; };
    const Regular regulars[] = {
        {"湘AD6218", "比亚迪秦PLUS EV", "白", "彭勇", "13700003333", {{28, 60000}, {19, 61800}}},
        {"湘AK5678", "日产轩逸 1.6L", "红", "陈静", "13600004444", {{12, 8800}}},
    };
    // Every visit is saved by the head office's clerk.
    const store::OperatorContext who{clerkCode, QStringLiteral("陈芳"), QStringLiteral("操作员"), store::kHeadOfficeName,
                                     QStringLiteral("湘A")};
    for (const Regular &r : regulars) {
        customers::VehicleOwner owner;
        owner.plate = text(r.plate);
        owner.model = text(r.model);
        owner.colour = text(r.colour);
        owner.owner = text(r.owner);
        owner.phone = owner.mobile = text(r.phone);
        // The card starts from the first visit. The two visits of 彭勇 give 61800 − 60000 = 1800 km
        // over 28 − 19 = 9 days, i.e. 200 km a day.
        owner.mileage = r.visits.front().km;
        customers::createOrRefreshFromNote(db, owner, customers::NoteKind::Settlement, store::kHeadOfficeName,
                                           today.addDays(-r.visits.front().daysAgo));
        for (const Visit &visit : r.visits) {
            workshop::RepairOrder o;
            o.plate = owner.plate;
            o.model = owner.model;
            o.colour = owner.colour;
            o.owner = o.contact = owner.owner;
            o.phone = o.mobile = owner.phone;
            o.mileage = visit.km;
            o.department = store::kHeadOfficeName;
            o.received = today.addDays(-visit.daysAgo);
            // Each visit is a one-day order with a single oil-change line, saved as new on the day
            // it came in.
            o.expectedCompletion = o.received;
            o.status = QStringLiteral("维修完成");
            o.adviser = QStringLiteral("李明");
            o.technician = QStringLiteral("王强");
            o.inspector = QStringLiteral("赵刚");
            workshop::NoteLine l;
            l.item = QStringLiteral("更换机油机滤");
            l.hours = 0.5;
            l.labourFee = 30;
            o.lines << l;
            o.number = workshop::beginRepairOrder(db, o.department);
            workshop::saveRepairOrder(db, o, {.mode = workshop::SaveMode::New, .who = who, .today = o.received});
        }
    }
}

} // namespace

void loadDemoData(store::Db &db, const DemoOptions &options)
{
    // Today minus 27 days, the same first day History computes, so the opening purchase falls on
    // History's day 0.
    const QDate firstDay = options.today.addDays(1 - kDemoHistoryDays);
    store::Transaction tx(db);
    addBranches(db);
    addStaff(db);
    // The head office's clerk comes first and gets operator code 000001; each branch has
    // its own (000101, 000201).
    QMap<QString, QString> clerks;
    // The head office's clerk must be added first to get the first operator code, which
    // kDemoClerkCode names.
    clerks.insert(store::kHeadOfficeName, addClerk(db, store::kHeadOfficeName, QStringLiteral("陈芳")));
    clerks.insert(text(kXingsha), addClerk(db, text(kXingsha), QStringLiteral("吴静")));
    clerks.insert(text(kHexi), addClerk(db, text(kHexi), QStringLiteral("何娟")));
    addSuppliers(db);
    std::vector<stock::Goods> goods = addGoodsAndStock(db, firstDay);
    addServiceItems(db);
    addCustomersAndCardTypes(db, firstDay, options.today);
    // History needs the goods with their codes, the clerk codes and the customer cards, so it runs
    // after all setup steps.
    History history(db, options, std::move(goods), clerks);
    history.run();
    // Runs after the history, over every card the table holds at that point. The two cards
    // addMileageCustomers adds afterwards get no due dates.
    addDueDates(db, options.today);
    addDecorationNotes(db, options.today);
    addMileageCustomers(db, options.today, clerks.value(store::kHeadOfficeName));
    // The due dates above are set as the counter staff would have, straight on the cards.
    store::rebuildReminderDays(db);
    tx.commit();
}

} // namespace app
