/*
 * Inserts rows straight into the note tables through store::Db::execWrite, so report tests can
 * seed data without the note forms. Each stock note gets one master row plus one detail row per
 * Line, and each repair order gets one master row plus one detail row per RepairLine. Columns the
 * tests never vary get fixed values: the maker, the goods type, spec and unit of every line, and
 * the department, plate and customer of service, settlement and repair rows. Service notes and
 * settlements are always inserted as paid.
 */
#pragma once
// Rows of the notes the statistics read, written as the note forms write them: stock-in
// and stock-out notes with their lines, service notes, settlements, repair orders.

#include "store/db.h"
#include "store/money.h"

#include <QDate>
#include <vector>

namespace reportstest {

// One detail row of a stock note; amount is the line's total, and the unit price column is derived
// from it.
struct Line {
    QString code;
    QString name;
    double quantity;
    double amount;
};

// Converts through store::Money so amount columns hold Money's variant form rather than a raw
// double.
inline QVariant money(double v) { return store::Money::fromDouble(v).toVariant(); }

inline void stockInNote(store::Db &db, const QString &number, const QDate &date, const QString &type,
                        const QString &supplier, const QString &warehouse, const std::vector<Line> &lines)
{
    db.execWrite(QStringLiteral("INSERT INTO 入库单主表 (入库单编号, 入库日期, 交货单位, 收料仓库, 入库类型, 制单人) "
                                "VALUES (?,?,?,?,?,?)"),
                 {number, date, supplier, warehouse, type, QStringLiteral("管理员")});
    // Unit price is amount / quantity, or 0 when quantity is zero so nothing divides by zero;
    // quantity 2 with amount 5 stores 2.5, and quantity -1 with amount -10 stores 10.
    for (const Line &l : lines)
        db.execWrite(QStringLiteral("INSERT INTO 入库单子表 (入库单编号, 物品编号, 物品类型, 物品名称, 物品规格, 物品单位, "
                                    "物品单价, 物品数量, 金额合计) VALUES (?,?,?,?,?,?,?,?,?)"),
                     {number, l.code, QStringLiteral("机油"), l.name, QStringLiteral("4L"), QStringLiteral("桶"),
                      l.quantity != 0 ? l.amount / l.quantity : 0.0, l.quantity, money(l.amount)});
}

// Same layout as stockInNote; paid is written to 付款标志 as 1 or 0.
inline void stockOutNote(store::Db &db, const QString &number, const QDate &date, const QString &type,
                         const QString &receiver, const QString &warehouse, bool paid, const std::vector<Line> &lines)
{
    db.execWrite(QStringLiteral("INSERT INTO 出库单主表 (出库单编号, 出库日期, 领料部门, 出料仓库, 出库类型, 制单人, 付款标志) "
                                "VALUES (?,?,?,?,?,?,?)"),
                 {number, date, receiver, warehouse, type, QStringLiteral("管理员"), paid ? 1 : 0});
    for (const Line &l : lines)
        db.execWrite(QStringLiteral("INSERT INTO 出库单子表 (出库单编号, 物品编号, 物品类型, 物品名称, 物品规格, 物品单位, "
                                    "物品单价, 物品数量, 金额合计) VALUES (?,?,?,?,?,?,?,?,?)"),
                     {number, l.code, QStringLiteral("机油"), l.name, QStringLiteral("4L"), QStringLiteral("桶"),
                      l.quantity != 0 ? l.amount / l.quantity : 0.0, l.quantity, money(l.amount)});
}

// The paid flag is the literal 1 in the SQL, so every service note seeded here counts as paid.
inline void serviceNote(store::Db &db, const QString &number, const QDate &date, double amount)
{
    db.execWrite(QStringLiteral("INSERT INTO 美容单主表 (美容单编号, 服务部门, 服务时间, 车牌号码, 收费金额, 付款标志) "
                                "VALUES (?,?,?,?,?,1)"),
                 {number, QStringLiteral("总部"), date, QStringLiteral("湘A12345"), money(amount)});
}

inline void settlement(store::Db &db, const QString &number, const QDate &date, double amount)
{
    db.execWrite(QStringLiteral("INSERT INTO 结算单主表 (结算单编号, 服务部门, 完工时间, 车牌号码, 托修单位, 整单金额合计, 付款标志) "
                                "VALUES (?,?,?,?,?,?,1)"),
                 {number, QStringLiteral("总部"), date, QStringLiteral("湘A12345"), QStringLiteral("张三"), money(amount)});
}

// One repair item with its labour fee.
struct RepairLine {
    QString item;
    double labour;
};

inline void repairOrder(store::Db &db, const QString &number, const QDate &received, const std::vector<RepairLine> &lines)
{
    db.execWrite(QStringLiteral("INSERT INTO 托修单主表 (托修单编号, 服务部门, 接车时间, 车牌号码, 托修单位) VALUES (?,?,?,?,?)"),
                 {number, QStringLiteral("总部"), received, QStringLiteral("湘A12345"), QStringLiteral("张三")});
    // Unlike the stock notes, labour is bound as the plain double and not passed through money().
    for (const RepairLine &l : lines)
        db.execWrite(QStringLiteral("INSERT INTO 托修单子表 (托修单编号, 维修项目, 工时费) VALUES (?,?,?)"),
                     {number, l.item, l.labour});
}

} // namespace reportstest
