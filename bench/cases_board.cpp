// The workshop board: every unsettled repair order as a card with its lines, and the orders
// settled on the day, over years of finished ones. The data set keeps few cars in the shop,
// so the case first saves orders (through the program, untimed, once) until 300 are there.

#include "bench/cases.h"
#include "workshop/board.h"
#include "workshop/repairorders.h"

#include <memory>

namespace bench {

namespace {

constexpr int kCarsInShop = 300;

const QString kBoardBenchActive = QStringLiteral(
    "o.完成标志 = 0 AND o.接车时间 IS NOT NULL AND NOT EXISTS "
    "(SELECT 1 FROM 结算单主表 s WHERE s.托修单编号 = o.托修单编号)");

int carsInShop(store::Db &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM 托修单主表 o WHERE %1").arg(kBoardBenchActive)).toInt();
}

// Saves orders of new plates received in the last days of the month, spread over the four
// states, until the shop holds kCarsInShop unsettled cars.
void fillTheShop(BenchEnv &env)
{
    store::OperatorContext who;
    who.code = env.operatorCode;
    who.name = env.operatorName;
    who.department = env.branchName;
    int missing = kCarsInShop - carsInShop(env.db);
    for (int i = 0; missing > 0; ++i, --missing) {
        workshop::RepairOrder o;
        o.number = workshop::beginRepairOrder(env.db, env.branchName);
        o.received = env.monthLast.addDays(-(i % 12));
        o.expectedCompletion = o.received.addDays(3);
        o.plate = QStringLiteral("湘Z%1").arg(o.number.right(5));
        o.model = QStringLiteral("大众朗逸");
        o.owner = QStringLiteral("在厂客户%1").arg(i);
        o.adviser = env.operatorName;
        o.mileage = 10000 + i;
        for (const char *item : {"更换机油", "四轮定位", "更换刹车片"}) {
            workshop::NoteLine l;
            l.item = QString::fromUtf8(item);
            l.labourFee = 80;
            o.lines << l;
        }
        o.boardState = workshop::BoardState(i % 4);
        workshop::saveRepairOrder(env.db, o, {workshop::SaveMode::New, who, std::nullopt, env.monthLast});
    }
}

// The floor: the same two reads written by hand (the cards with their state and the day's
// settled orders; the lines of both), every row taken in.
void floorBoard(store::Db &db, const QDate &day)
{
    const QString columns = QStringLiteral("o.托修单编号, o.车牌号码, o.车型, o.托修单位, o.业务接待, o.接车时间, o.预计完工时间");
    QSqlQuery &cards = db.prepared(QStringLiteral("SELECT %1, b.状态, 0 FROM 托修单主表 o "
                                                  "LEFT JOIN 维修看板状态表 b ON b.托修单编号 = o.托修单编号 WHERE %2 "
                                                  "UNION ALL SELECT %1, NULL, 1 FROM 结算单主表 s "
                                                  "JOIN 托修单主表 o ON o.托修单编号 = s.托修单编号 WHERE s.完工时间 = ?")
                                       .arg(columns, kBoardBenchActive));
    db.run(cards, {day});
    readAll(cards);
    cards.finish();
    QSqlQuery &lines = db.prepared(QStringLiteral("SELECT l.托修单编号, l.维修项目, l.物品名称 FROM 托修单子表 l WHERE l.托修单编号 IN "
                                                  "(SELECT o.托修单编号 FROM 托修单主表 o WHERE %1 "
                                                  "UNION ALL SELECT s.托修单编号 FROM 结算单主表 s WHERE s.完工时间 = ?)")
                                       .arg(kBoardBenchActive));
    db.run(lines, {day});
    readAll(lines);
    lines.finish();
}

} // namespace

std::vector<Case> boardCases(BenchEnv &env)
{
    auto filled = std::make_shared<bool>(false);
    const auto fillOnce = [&env, filled] {
        if (!*filled)
            fillTheShop(env);
        *filled = true;
    };
    Case c;
    c.name = QStringLiteral("workshop_board");
    c.label = QStringLiteral("在修车辆看板 (at least 300 cars in the shop, and the day's settled)");
    c.kind = CaseKind::Query;
    c.reps = env.reps / 2;
    c.program.prepare = fillOnce;
    c.program.run = [&env] { (void)workshop::readBoard(env.db, env.monthLast); };
    c.floor.prepare = fillOnce;
    c.floor.run = [&env] { floorBoard(env.db, env.monthLast); };
    c.note = QStringLiteral("floor: the board's two statements by hand, prepared, every row read");
    return {c};
}

} // namespace bench
