#include "stock/stockrules.h"
#include "store/displayformat.h"
#include "store/ruleerror.h"
#include "store/ledgertotals.h"
#include "store/rowinsert.h"

#include <QHash>

#include <cmath>

using store::Db;
using store::Money;

namespace stock {

QString businessName(Movement movement)
{
    switch (movement) {
    case Movement::In: return QStringLiteral("物品入库");
    case Movement::Out: return QStringLiteral("物品出库");
    case Movement::Gain: return QStringLiteral("盘盈入库");
    case Movement::Loss: return QStringLiteral("盘损出库");
    }
    return {};
}

double averageCost(Money total, double quantity)
{
    return std::round(total.toDouble() / quantity * 1e6) / 1e6;
}

namespace {

struct StockRow {
    StockLevel level;
    QString name, specs, unit;
};

std::optional<StockRow> readRow(Db &db, const QString &code, const QString &warehouse, bool lock)
{
    const auto r = db.one(QStringLiteral("SELECT 物品数量, 总成本, 平均成本, 物品名称, 物品规格, 物品单位 FROM 物品库存表 "
                                         "WHERE 物品编号 = ? AND 仓库 = ?%1").arg(lock ? db.forUpdate() : QString()),
                          {code, warehouse});
    if (!r)
        return std::nullopt;
    StockRow row;
    row.level.quantity = r->value(0).toDouble();
    row.level.totalCost = Money::fromVariant(r->value(1));
    row.level.averageCost = r->value(2).toDouble();
    row.name = r->value(3).toString();
    row.specs = r->value(4).toString();
    row.unit = r->value(5).toString();
    return row;
}

const QString kRowColumns = QStringLiteral("物品数量, 总成本, 平均成本, 物品名称, 物品规格, 物品单位");

StockRow rowFrom(const QSqlRecord &r, int first = 0)
{
    StockRow row;
    row.level.quantity = r.value(first).toDouble();
    row.level.totalCost = Money::fromVariant(r.value(first + 1));
    row.level.averageCost = r.value(first + 2).toDouble();
    row.name = r.value(first + 3).toString();
    row.specs = r.value(first + 4).toString();
    row.unit = r.value(first + 5).toString();
    return row;
}

// Codes as one-column rows for store::rowSet.
QList<QVariantList> codeRows(const QStringList &codes)
{
    QList<QVariantList> rows;
    rows.reserve(codes.size());
    for (const QString &c : codes)
        rows.append({c});
    return rows;
}

// The stock rows of many goods of one warehouse (codes sorted, each once) read FOR UPDATE in
// as few statements as the backend's limit of bound values allows, in goods order.
QHash<QString, StockRow> selectRowsForUpdate(Db &db, const QStringList &codes, const QString &warehouse)
{
    QHash<QString, StockRow> rows;
    const QList<QVariantList> keys = codeRows(codes);
    const int chunk = store::rowsPerSet(db, 1, 1);
    for (qsizetype from = 0; from < keys.size(); from += chunk) {
        const store::RowSet set = store::rowSet(db, {QStringLiteral("VARCHAR")}, keys, from, qMin(keys.size(), from + chunk));
        QSqlQuery q = db.exec(QStringLiteral("SELECT 物品编号, %1 FROM 物品库存表 WHERE 仓库 = ? AND 物品编号 IN (SELECT v.column1 FROM %2) "
                                             "ORDER BY 物品编号%3")
                                  .arg(kRowColumns, set.sql, db.forUpdate()),
                              QVariantList{warehouse} + set.params);
        while (q.next())
            rows.insert(q.value(0).toString().trimmed(), rowFrom(q.record(), 1));
    }
    return rows;
}

// One goods of a note, its lines summed.
struct GoodsSum {
    QString code, name, specs;
    double quantity = 0;
    Money amount;
};

std::vector<GoodsSum> sumPerGoods(const std::vector<MovementLine> &lines)
{
    std::vector<GoodsSum> sums;
    QHash<QString, size_t> at;
    for (const MovementLine &line : lines) {
        if (line.quantity == 0)
            continue;
        const QString code = line.goodsCode.trimmed();
        auto found = at.constFind(code);
        if (found == at.constEnd()) {
            found = at.insert(code, sums.size());
            sums.push_back({code, {}, {}, 0, {}});
        }
        GoodsSum *it = &sums[*found];
        if (it->name.isEmpty()) {
            it->name = line.goodsName.trimmed();
            it->specs = line.specs.trimmed();
        }
        it->quantity += line.quantity;
        it->amount += line.amount;
    }
    return sums;
}

// The new levels of a note's stock rows, written in as few statements as the backend's limit
// of bound values allows (one per goods cost a 20,000-line note as many round trips). The
// rows are held locked, so each is there; the levels are what the columns keep (quantities
// and averages as doubles, totals to 4 decimals, as Money holds them).
struct LevelWrite {
    QString code;
    StockLevel level;
};

// A goods code and a level: quantity, total, average.
const QStringList kLevelTypes = {QStringLiteral("VARCHAR"), QStringLiteral("DOUBLE PRECISION"), QStringLiteral("NUMERIC(19,4)"),
                                 QStringLiteral("DOUBLE PRECISION")};

void writeLevels(Db &db, const QString &warehouse, const std::vector<LevelWrite> &writes, const QString &operatorName,
                 bool touchOperator)
{
    const int chunk = store::rowsPerSet(db, 4, 2);
    const QString set = touchOperator ? QStringLiteral("物品数量 = v.column2, 总成本 = v.column3, 平均成本 = v.column4, 最后修改人 = ?")
                                      : QStringLiteral("物品数量 = v.column2, 总成本 = v.column3");
    for (size_t from = 0; from < writes.size(); from += size_t(chunk)) {
        const size_t to = qMin(writes.size(), from + size_t(chunk));
        QList<QVariantList> levels;
        for (size_t i = from; i < to; ++i)
            levels.append({writes[i].code, writes[i].level.quantity, writes[i].level.totalCost.toVariant(),
                           writes[i].level.averageCost});
        const store::RowSet rows = store::rowSet(db, kLevelTypes, levels, 0, levels.size());
        QVariantList params;
        if (touchOperator)
            params << store::gbkTruncate(operatorName, 12);
        params << rows.params << warehouse;
        // Its row count is checked where it runs (on PostgreSQL with the next round trip).
        db.execLaterExpecting(
            QStringLiteral("UPDATE 物品库存表 SET %1 FROM %2 WHERE 物品库存表.物品编号 = v.column1 AND 物品库存表.仓库 = ?")
                .arg(set, rows.sql),
            params, int(to - from), QStringLiteral("仓库\"%1\"中有物品的库存记录不见了").arg(warehouse));
    }
}

// The level after adding (sign +1) or removing (-1) a quantity and its value; the
// average follows the new totals unless the quantity lands on exactly 0.
StockLevel moved(const StockLevel &before, int sign, double quantity, Money amount)
{
    StockLevel after;
    after.quantity = before.quantity + sign * quantity;
    after.totalCost = sign > 0 ? before.totalCost + amount : before.totalCost - amount;
    after.averageCost = after.quantity != 0 ? averageCost(after.totalCost, after.quantity) : before.averageCost;
    return after;
}

QString goodsUnit(Db &db, const QString &code)
{
    return db.scalar(QStringLiteral("SELECT 物品单位 FROM 物品信息表 WHERE 物品编号 = ?"), {code}).toString();
}

} // namespace

std::optional<StockLevel> stockLevel(Db &db, const QString &goodsCode, const QString &warehouse)
{
    const auto row = readRow(db, goodsCode, warehouse, false);
    if (!row)
        return std::nullopt;
    return row->level;
}

namespace {
// Inserts the stock row and returns it as stored. With averageFromPurchase the average is
// the goods record's reference purchase price.
StockRow insertStockRow(Db &db, const QString &goodsCode, const QString &warehouse, StockLevel level,
                        bool averageFromPurchase, const QString &operatorName,
                        const std::optional<StockLimits> &limits)
{
    const auto g = db.one(QStringLiteral("SELECT 物品名称, 物品规格, 物品类别, 条形码, 品牌, 参考销售价, 最低销售价, "
                                         "最低库存限额, 最高库存限额, 物品单位, 参考进货价 FROM 物品信息表 WHERE 物品编号 = ?"),
                          {goodsCode});
    if (!g)
        throw store::RuleError(QStringLiteral("物品信息表中没有编号为\"%1\"的物品,无法建立它的库存记录!").arg(goodsCode));
    if (averageFromPurchase)
        level.averageCost = Money::fromVariant(g->value(10)).toDouble();
    const auto r = db.one(QStringLiteral("INSERT INTO 物品库存表 (物品编号, 仓库, 物品名称, 物品类型, 物品规格, 品牌, 物品单位, 条形码, "
                                         "建议销售价, 最低销售价, 最高库存限额, 最低库存限额, 物品数量, 总成本, 平均成本, 最后修改人) "
                                         "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) RETURNING %1").arg(kRowColumns),
                          {goodsCode, warehouse, g->value(0), g->value(2), g->value(1), g->value(4), g->value(9), g->value(3),
                           Money::fromVariant(g->value(5)).toVariant(), Money::fromVariant(g->value(6)).toVariant(),
                           limits ? QVariant(limits->upper) : g->value(8), limits ? QVariant(limits->lower) : g->value(7),
                           level.quantity, level.totalCost.toVariant(), level.averageCost,
                           store::gbkTruncate(operatorName, 12)});
    if (!r)
        throw store::DbError(QStringLiteral("物品%1在仓库\"%2\"中的库存记录没有建立").arg(goodsCode, warehouse));
    return rowFrom(*r);
}
} // namespace

void createStockRow(Db &db, const QString &goodsCode, const QString &warehouse, const StockLevel &level,
                    const QString &operatorName, const std::optional<StockLimits> &limits)
{
    insertStockRow(db, goodsCode, warehouse, level, false, operatorName, limits);
}

void createStockRows(Db &db, const QString &warehouse, const QList<NewStockRow> &rows, const QString &operatorName)
{
    const int chunk = store::rowsPerSet(db, 4, 2);
    for (qsizetype from = 0; from < rows.size(); from += chunk) {
        const qsizetype to = qMin(rows.size(), from + chunk);
        QList<QVariantList> levels;
        for (qsizetype i = from; i < to; ++i)
            levels.append({rows[i].code, rows[i].level.quantity, rows[i].level.totalCost.toVariant(), rows[i].level.averageCost});
        const store::RowSet set = store::rowSet(db, kLevelTypes, levels, 0, levels.size());
        // The goods' own columns come from their records, as insertStockRow reads them.
        const int written = db.execWrite(
            QStringLiteral("INSERT INTO 物品库存表 (物品编号, 仓库, 物品名称, 物品类型, 物品规格, 品牌, 物品单位, 条形码, 建议销售价, "
                           "最低销售价, 最高库存限额, 最低库存限额, 物品数量, 总成本, 平均成本, 最后修改人) "
                           "SELECT g.物品编号, ?, g.物品名称, g.物品类别, g.物品规格, g.品牌, g.物品单位, g.条形码, "
                           "COALESCE(g.参考销售价, 0), COALESCE(g.最低销售价, 0), g.最高库存限额, g.最低库存限额, "
                           "v.column2, v.column3, v.column4, ? FROM %1 JOIN 物品信息表 g ON g.物品编号 = v.column1")
                .arg(set.sql),
            QVariantList{warehouse, store::gbkTruncate(operatorName, 12)} + set.params);
        if (written != int(to - from))
            throw store::RuleError(QStringLiteral("物品信息表中缺少%1个物品,无法建立它们的库存记录!").arg(int(to - from) - written));
    }
}

namespace {
// A row not there yet cannot be locked: the first delivery of a goods from two
// workstations would insert it twice. A lock on the goods and warehouse themselves,
// taken in goods order, makes the second wait and then find the row.
void lockStockKeys(Db &db, const QString &warehouse, const QStringList &sortedCodes)
{
    QList<QVariantList> keys;
    for (const QString &c : sortedCodes)
        keys.append({c + QLatin1Char('\x1f') + warehouse});
    const int chunk = store::rowsPerSet(db, 1);
    for (qsizetype from = 0; from < keys.size(); from += chunk) {
        // Taken in the order of the rows given (an unnested array's).
        const store::RowSet set = store::rowSet(db, {QStringLiteral("VARCHAR")}, keys, from, qMin(keys.size(), from + chunk));
        db.execLater(QStringLiteral("SELECT pg_advisory_xact_lock(7301, hashtext(v.column1)) FROM %1").arg(set.sql), set.params);
    }
}

// The warehouse's stock rows of these goods, locked in goods-code order with the places of
// those not there yet, until the end of the transaction (PostgreSQL; SQLite's write
// transaction holds the whole file). Every save takes its rows in this one order, so two
// notes of the same goods wait for each other instead of each holding a row the other
// needs (a deadlock the server would break by failing one of them).
QHash<QString, StockRow> lockedRows(Db &db, const QString &warehouse, QStringList codes)
{
    codes.sort();
    codes.removeDuplicates();
    if (!db.isSqlite() && !codes.isEmpty())
        lockStockKeys(db, warehouse, codes);
    return selectRowsForUpdate(db, codes, warehouse);
}
} // namespace

QString stockShortage(const QString &goodsName, const QString &goodsCode, double stock, double quantity,
                      const QString &movement)
{
    const auto quantityText = [](double q) { return store::formatNumber(q, QStringLiteral("##0.###")); };
    return QStringLiteral("物品\"%1\"(%2)库存不足够%5: 库存数量%3,本单%5%4,请修改%5数量!")
        .arg(goodsName, goodsCode, quantityText(stock), quantityText(quantity), movement);
}

namespace {
// The first goods whose sum times `sign` is more than its stock row holds (none: 0) refuses.
void refuseShortages(const std::vector<GoodsSum> &sums, int sign, const QHash<QString, StockRow> &rows,
                     const QString &movement, const QString &field)
{
    for (const GoodsSum &s : sums) {
        const double leaving = s.quantity * sign;
        if (leaving <= 0)
            continue;
        const auto row = rows.constFind(s.code);
        const double onHand = row != rows.constEnd() ? row->level.quantity : 0;
        // Quantities are kept to 3 decimals: what rounds to the stock is the stock.
        if (leaving - onHand > 0.0005)
            throw store::RuleError(stockShortage(s.name, s.code, onHand, leaving, movement), field);
    }
}
} // namespace

void requireStockOnHand(Db &db, const QString &warehouse, const std::vector<MovementLine> &lines, int sign,
                        const QString &movement, const QString &field)
{
    const QString w = warehouse.trimmed();
    std::vector<GoodsSum> leaving;
    for (GoodsSum &s : sumPerGoods(lines)) {
        if (s.quantity * sign > 0)
            leaving.push_back(std::move(s));
    }
    QStringList codes;
    for (const GoodsSum &s : leaving)
        codes << s.code;
    // Locked and read at once, not one statement per goods.
    refuseShortages(leaving, sign, lockedRows(db, w, codes), movement, field);
}

std::vector<GoodsMovement> applyStockNote(Db &db, const StockNote &note)
{
    const QString warehouse = note.warehouse.trimmed();
    if (warehouse.isEmpty())
        throw store::RuleError(QStringLiteral("单据没有仓库,不能移动库存!"));
    const std::vector<GoodsSum> sums = sumPerGoods(note.lines);
    if (sums.empty())
        throw store::RuleError(QStringLiteral("单据没有物品,不能移动库存!"));
    const QString business = businessName(note.movement);
    const QString flag = (note.movement == Movement::Gain || note.movement == Movement::Loss) ? business : note.statisticsFlag;
    const bool in = note.movement == Movement::In || note.movement == Movement::Gain;

    store::Transaction tx(db);
    // Every stock row of the note is locked and read in goods order at once (two notes of the
    // same goods in another order wait instead of deadlocking), and each is written
    // back with the values it then holds returned; the ledger rows go in together at the end.
    QStringList codes;
    for (const GoodsSum &sum : sums)
        codes << sum.code;
    const QHash<QString, StockRow> before = lockedRows(db, warehouse, codes);
    if (note.refuseShortage)
        refuseShortages(sums, note.movement == Movement::Out || note.movement == Movement::Loss ? 1 : -1, before,
                        note.refuseShortage->movement, note.refuseShortage->field);
    std::vector<GoodsMovement> result;
    QList<QVariantList> ledger;
    std::vector<store::LedgerDelta> monthDeltas;
    std::vector<LevelWrite> writes;
    // The row as it will be stored: the level written back, the rest as read.
    const auto written = [&writes](const QString &code, const StockRow &row, const StockLevel &level) {
        writes.push_back({code, level});
        StockRow after = row;
        after.level = level;
        return after;
    };
    for (const GoodsSum &sum : sums) {
        GoodsMovement m;
        m.goodsCode = sum.code;
        m.quantity = sum.quantity;
        m.amount = sum.amount;
        const auto found = before.constFind(sum.code);
        const StockRow *row = found != before.constEnd() ? &*found : nullptr;
        if (row)
            m.averageBefore = row->level.averageCost;

        std::optional<StockRow> after;
        switch (note.movement) {
        case Movement::In:
            if (!row) {
                StockLevel level{sum.quantity, sum.amount,
                                 sum.quantity != 0 ? averageCost(sum.amount, sum.quantity) : 0.0};
                after = insertStockRow(db, sum.code, warehouse, level, sum.quantity == 0, note.operatorName, std::nullopt);
                m.rowCreated = true;
            } else {
                after = written(sum.code, *row, moved(row->level, +1, sum.quantity, sum.amount));
            }
            break;
        case Movement::Gain:
            if (!row)
                throw store::RuleError(QStringLiteral("仓库\"%1\"中没有物品%2的库存记录,不能盘盈入库!").arg(warehouse, sum.code));
            after = written(sum.code, *row, moved(row->level, +1, sum.quantity, sum.amount));
            break;
        case Movement::Loss:
            if (row)
                after = written(sum.code, *row, moved(row->level, -1, sum.quantity, sum.amount));
            break;
        case Movement::Out:
            // The value leaves at the current average cost; the average stays.
            m.amount = row ? Money::fromDouble(sum.quantity * row->level.averageCost) : Money();
            if (row) {
                StockLevel level = row->level;
                level.quantity -= sum.quantity;
                level.totalCost -= m.amount;
                after = written(sum.code, *row, level);
            }
            break;
        }
        m.rowMissing = !row && !m.rowCreated;
        if (after)
            m.after = after->level;
        ledger.append({note.number, sum.code,
                       !sum.name.isEmpty() ? sum.name : after ? after->name : QString(),
                       !sum.name.isEmpty() ? sum.specs : after ? after->specs : QString(),
                       after ? after->unit : goodsUnit(db, sum.code), business, flag, note.date, warehouse,
                       in ? m.quantity : 0.0, (in ? m.amount : Money()).toVariant(),
                       in ? 0.0 : m.quantity, (in ? Money() : m.amount).toVariant(),
                       store::gbkTruncate(note.handler, 12), m.after.quantity, m.after.totalCost.toVariant(),
                       Money::fromDouble(m.after.averageCost).toVariant()});
        monthDeltas.push_back({sum.code, in ? m.quantity : 0.0, in ? m.amount : Money(), in ? 0.0 : m.quantity,
                               in ? Money() : m.amount});
        result.push_back(m);
    }
    writeLevels(db, warehouse, writes, note.operatorName, note.movement != Movement::Out);
    store::insertRows(db, QStringLiteral("业务流水"),
                      {QStringLiteral("单据编号"), QStringLiteral("物品编号"), QStringLiteral("物品名称"),
                       QStringLiteral("物品规格"), QStringLiteral("物品单位"), QStringLiteral("业务名称"),
                       QStringLiteral("统计标志"), QStringLiteral("发生时间"), QStringLiteral("部门名称"),
                       QStringLiteral("入库数量"), QStringLiteral("入库金额"), QStringLiteral("出库数量"),
                       QStringLiteral("出库金额"), QStringLiteral("经办人"), QStringLiteral("当时库存"),
                       QStringLiteral("当时库存金额"), QStringLiteral("单价")},
                      ledger);
    store::addToLedgerTotals(db, warehouse, note.date, flag, monthDeltas);
    tx.commit();
    return result;
}

} // namespace stock
