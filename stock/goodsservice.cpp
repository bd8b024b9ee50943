/*
 * Keeps the goods catalogue and everything copied from it in step. Each add, modification and
 * deletion runs inside one store::Transaction. addGoods locks the category row, checks uniqueness
 * and takes the next free code. It then writes the goods, the category's 最后编号, the search key, the
 * journal and an optional opening stock row. updateGoods copies the new values onto stock and
 * ledger rows. Reads share kColumns and goodsFrom, and the chooser's searches go through
 * findGoods.
 */
#include "stock/goodsservice.h"
#include "store/searchkeys.h"
#include "stock/categoryservice.h"
#include "stock/goodssearch.h"
#include "stock/stockquery.h"
#include "stock/stockrules.h"
#include "store/journal.h"
#include "store/ruleerror.h"

#include <algorithm>

using store::Db;
using store::Money;

namespace stock {

namespace {

// goodsFrom reads these columns by position and addGoods inserts them in this order, so all three
// change together.
const QString kColumns = QStringLiteral(
    "物品编号, 物品名称, 物品规格, 物品类别, 物品单位, 品牌, 参考进货价, 参考销售价, 最低销售价, "
    "最高库存限额, 最低库存限额, 条形码");

std::optional<double> optionalDouble(const QVariant &v)
{
    // An invalid or NULL value is an absent limit, not 0.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toDouble();
}

Goods goodsFrom(const QSqlRecord &r)
{
    Goods g;
    g.code = r.value(0).toString();
    g.name = r.value(1).toString();
    g.specs = r.value(2).toString();
    g.category = r.value(3).toString();
    g.unit = r.value(4).toString();
    g.brand = r.value(5).toString();
    g.purchasePrice = Money::fromVariant(r.value(6));
    g.salePrice = Money::fromVariant(r.value(7));
    g.lowestPrice = Money::fromVariant(r.value(8));
    g.upperLimit = optionalDouble(r.value(9));
    g.lowerLimit = optionalDouble(r.value(10));
    g.barcode = r.value(11).toString();
    return g;
}

QList<Goods> listOf(Db &db, const QString &where, const QVariantList &params)
{
    QList<Goods> list;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM 物品信息表 WHERE %2 ORDER BY 物品编号").arg(kColumns, where), params);
    while (q.next())
        list.append(goodsFrom(q.record()));
    return list;
}

std::optional<Goods> firstOf(Db &db, const QString &where, const QVariantList &params)
{
    // When several rows match, the one with the lowest code is given.
    const auto r = db.one(QStringLiteral("SELECT %1 FROM 物品信息表 WHERE %2 ORDER BY 物品编号").arg(kColumns, where), params);
    return r ? std::optional<Goods>(goodsFrom(*r)) : std::nullopt;
}

Goods trimmed(Goods g)
{
    // Empty limits become the defaults here, so after trimmed() both limits are set and the writes
    // may dereference them.
    for (QString *s : {&g.code, &g.name, &g.specs, &g.category, &g.unit, &g.brand, &g.barcode})
        *s = s->trimmed();
    if (!g.upperLimit) g.upperLimit = kDefaultUpperLimit;
    if (!g.lowerLimit) g.lowerLimit = kDefaultLowerLimit;
    return g;
}

// Refuses a name or barcode another goods already holds.
void checkUnique(Db &db, const Goods &g)
{
    // The goods' own code is excluded; for a new goods addGoods blanks the code, so every existing
    // goods counts.
    if (goodsWithName(db, g.name, g.code))
        throw store::RuleError(QStringLiteral("资料表内已存在该相同名称的物品，不能再新增!"), QStringLiteral("物品全称"));
    // An empty barcode is never a conflict, so any number of goods may have none.
    if (!g.barcode.isEmpty() && goodsWithBarcode(db, g.barcode, g.code))
        throw store::RuleError(QStringLiteral("资料表内已存在该相同条形码或编码的物品，条形码或编码不能重复!"), QStringLiteral("条形码"));
}

// The next sequence of a category after `last`, skipping codes already in the catalogue
// (goods imported or entered elsewhere may have used them) or left with history by a
// deleted goods.
GoodsCode nextFreeCode(Db &db, const Category &category)
{
    // An empty 最后编号 starts the count at 0, so the first code ends in 0001; text that is not a
    // number is refused rather than guessed.
    const QString last = category.lastSequence.trimmed();
    bool ok = last.isEmpty();
    int sequence = last.isEmpty() ? 0 : last.toInt(&ok);
    if (!ok)
        throw store::RuleError(QStringLiteral("物品类别\"%1\"的最后编号\"%2\"不是数字,无法生成物品编号!").arg(category.name, last));
    // Example: category code "A01" with 最后编号 "0041" tries A010042, then A010043 if any table of
    // goodsCodeHolders holds it, and so on; past 9999 the category is refused.
    for (;;) {
        ++sequence;
        if (sequence > 9999)
            throw store::RuleError(QStringLiteral("物品类别\"%1\"的物品编号已用完(最多9999个),不能再新增物品!").arg(category.name));
        const QString seq = QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0'));
        const QString code = category.code.trimmed() + seq;
        const QStringList &holders = goodsCodeHolders();
        if (std::none_of(holders.begin(), holders.end(), [&](const QString &table) {
                return db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE 物品编号 = ?").arg(table), {code});
            }))
            return {code, seq};
    }
}

Category categoryForCode(Db &db, const QString &categoryName, bool lock)
{
    // With lock the category row is held for the rest of the transaction (db.forUpdate()), which
    // keeps two saves in one category from taking the same code.
    const auto r = db.one(QStringLiteral("SELECT 物品类别编号, 物品类别, 最后编号 FROM 物品类别 WHERE 物品类别 = ? "
                                         "ORDER BY 物品类别编号%1").arg(lock ? db.forUpdate() : QString()),
                          {categoryName.trimmed()});
    // A blank name is refused even if a category with an empty name exists.
    if (!r || categoryName.trimmed().isEmpty())
        throw store::RuleError(QStringLiteral("没有找到您所输入的物品类别,请重新选择再进行新建!"), QStringLiteral("物品类别"));
    return {r->value(0).toString(), r->value(1).toString(), r->value(2).toString()};
}

} // namespace

const QStringList &goodsCodeHolders()
{
    // nextFreeCode probes each of these tables; a code any of them holds is passed over.
    static const QStringList tables = {QStringLiteral("物品信息表"), QStringLiteral("物品库存表"), QStringLiteral("业务流水"),
                                       QStringLiteral("业务流水月末累计")};
    return tables;
}

GoodsCode nextGoodsCode(Db &db, const QString &categoryName)
{
    // Without the lock the code given here is only a proposal; addGoods takes its own at saving.
    return nextFreeCode(db, categoryForCode(db, categoryName, false));
}

QList<Goods> goodsOfCategory(Db &db, const QString &categoryName)
{
    return listOf(db, QStringLiteral("物品类别 = ?"), {categoryName});
}

std::optional<Goods> goodsByCode(Db &db, const QString &code)
{
    return firstOf(db, QStringLiteral("物品编号 = ?"), {code.trimmed()});
}

// A bound empty text: a null QString would bind as NULL, and "<> NULL" matches nothing.
static QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

std::optional<Goods> goodsWithName(Db &db, const QString &name, const QString &exceptCode)
{
    return firstOf(db, QStringLiteral("物品名称 = ? AND 物品编号 <> ?"), {name.trimmed(), textValue(exceptCode.trimmed())});
}

std::optional<Goods> goodsWithBarcode(Db &db, const QString &barcode, const QString &exceptCode)
{
    return firstOf(db, QStringLiteral("条形码 = ? AND 物品编号 <> ?"), {barcode.trimmed(), textValue(exceptCode.trimmed())});
}

bool limitsReversed(std::optional<double> upper, std::optional<double> lower)
{
    // Both limits must be present and the upper one below the lower one; equal limits pass.
    return upper && lower && *upper < *lower;
}

void checkGoods(const Goods &goods, GoodsMode mode)
{
    // Checks run on the trimmed copy, so a name of spaces counts as empty; the order of the checks
    // is the order of the refusals.
    const Goods g = trimmed(goods);
    const bool adding = mode == GoodsMode::Adding;
    if (g.name.isEmpty())
        throw store::RuleError(QStringLiteral("请输入物品名称,物品名称不能为空!"), QStringLiteral("物品全称"));
    if (g.unit.isEmpty())
        throw store::RuleError(QStringLiteral("请输入物品单位,物品单位不能空!"), QStringLiteral("物品单位"));
    if (g.purchasePrice.isZero())
        throw store::RuleError(adding ? QStringLiteral("请输入参考进货价,这个是必填项目!系统需要调用!")
                                : QStringLiteral("请输入参考进货价,这个属必填项目!系统需要调用!"), QStringLiteral("参考进货价"));
    if (g.salePrice.isZero())
        throw store::RuleError(adding ? QStringLiteral("请输入参考销售价,这个是必填项目!系统需要调用!")
                                : QStringLiteral("请输入参考销售价,这个属必填项!系统需要调用!"), QStringLiteral("参考销售价"));
    if (g.lowestPrice.isZero())
        throw store::RuleError(adding ? QStringLiteral("请输入最低销售价,这个是必填项目!系统需要调用!")
                                : QStringLiteral("请输入最低销售价,这个属必填项!系统需要调用!"), QStringLiteral("最低销售价"));
    if (limitsReversed(goods.upperLimit, goods.lowerLimit))
        throw store::RuleError(QStringLiteral("最低库存限额大于最高库存限额这是不正确,请重新输入!"), QStringLiteral("最高库存限额"));
    // Column widths come last; the final pair maps the column 物品名称 to the box label 物品全称.
    store::requireColumnWidths(QStringLiteral("物品信息表"),
                               {QStringLiteral("物品名称"), QStringLiteral("条形码"), QStringLiteral("物品规格"),
                                QStringLiteral("品牌"), QStringLiteral("物品单位")},
                               {g.name, g.barcode, g.specs, g.brand, g.unit},
                               {{QStringLiteral("物品名称"), QStringLiteral("物品全称")}});
}

QString addGoods(Db &db, const Goods &goods, std::optional<double> openingQuantity, const QString &operatorName)
{
    checkGoods(goods, GoodsMode::Adding);
    Goods g = trimmed(goods);
    store::Transaction tx(db);
    // The category is read and locked inside the transaction before the code is taken; its stored
    // name replaces the typed one.
    const Category category = categoryForCode(db, g.category, true);
    g.category = category.name;
    // Blank code so that checkUnique tests against every goods in the catalogue.
    g.code = QString();
    checkUnique(db, g);
    const GoodsCode code = nextFreeCode(db, category);
    g.code = code.code;
    db.execWrite(QStringLiteral("INSERT INTO 物品信息表 (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)").arg(kColumns),
                 {g.code, g.name, g.specs, g.category, g.unit, g.brand, g.purchasePrice.toVariant(),
                  g.salePrice.toVariant(), g.lowestPrice.toVariant(), *g.upperLimit, *g.lowerLimit, g.barcode});
    // 最后编号 takes the sequence just used, e.g. "0042", not the highest code in the catalogue.
    db.execWrite(QStringLiteral("UPDATE 物品类别 SET 最后编号 = ? WHERE 物品类别编号 = ?"), {code.sequence, category.code});
    store::keepSearchKey(db, store::SearchKind::Goods, g.code, g.name);
    store::writeJournal(db, QStringLiteral("新增物品信息:") + g.name, operatorName);
    if (openingQuantity) {
        // The opening stock goes to the warehouse with the first 仓库编号.
        const QString warehouse = db.scalar(QStringLiteral("SELECT 仓库名称 FROM 仓库信息表 ORDER BY 仓库编号")).toString();
        if (warehouse.isEmpty())
            throw store::RuleError(QStringLiteral("仓库信息表中没有仓库,无法保存期初数量!"), QStringLiteral("期初数量"));
        // Example: purchase price 12.50 and quantity 4 give a stock row worth 50.00 at unit cost
        // 12.50.
        createStockRow(db, g.code, warehouse,
                       {*openingQuantity, g.purchasePrice.times(*openingQuantity), g.purchasePrice.toDouble()},
                       operatorName);
    }
    tx.commit();
    return g.code;
}

void updateGoods(Db &db, const Goods &goods, const QString &operatorName)
{
    checkGoods(goods, GoodsMode::Modifying);
    const Goods g = trimmed(goods);
    store::Transaction tx(db);
    // The goods must still exist; a modification never changes its code or category.
    if (!goodsByCode(db, g.code))
        throw store::RuleError(QStringLiteral("没有找到您所选择的物品编号的信息!"));
    // Its own code is excluded, so keeping its name or barcode is no conflict.
    checkUnique(db, g);
    db.execWrite(QStringLiteral("UPDATE 物品信息表 SET 物品名称 = ?, 物品规格 = ?, 品牌 = ?, 物品单位 = ?, 参考进货价 = ?, "
                                "参考销售价 = ?, 最低销售价 = ?, 最高库存限额 = ?, 最低库存限额 = ?, 条形码 = ? WHERE 物品编号 = ?"),
                 {g.name, g.specs, g.brand, g.unit, g.purchasePrice.toVariant(), g.salePrice.toVariant(),
                  g.lowestPrice.toVariant(), *g.upperLimit, *g.lowerLimit, g.barcode, g.code});
    // Every warehouse's stock row gets the new copies; quantity and average cost are left alone,
    // and the operator is cut to 12 by gbkTruncate.
    db.execWrite(QStringLiteral("UPDATE 物品库存表 SET 物品名称 = ?, 物品规格 = ?, 品牌 = ?, 物品单位 = ?, 条形码 = ?, "
                                "建议销售价 = ?, 最低销售价 = ?, 最高库存限额 = ?, 最低库存限额 = ?, 最后修改人 = ? WHERE 物品编号 = ?"),
                 {g.name, g.specs, g.brand, g.unit, g.barcode, g.salePrice.toVariant(), g.lowestPrice.toVariant(),
                  *g.upperLimit, *g.lowerLimit, store::gbkTruncate(operatorName, 12), g.code});
    // Ledger rows keep the goods' history under its code, so only their name, specs and unit
    // follow.
    db.execWrite(QStringLiteral("UPDATE 业务流水 SET 物品名称 = ?, 物品规格 = ?, 物品单位 = ? WHERE 物品编号 = ?"),
                 {g.name, g.specs, g.unit, g.code});
    store::keepSearchKey(db, store::SearchKind::Goods, g.code, g.name);
    store::writeJournal(db, QStringLiteral("修改物品信息:") + g.name, operatorName);
    tx.commit();
}

void checkMayDeleteGoods(const store::OperatorContext &who)
{
    store::requireDeleteRight(who, QStringLiteral("只有经理或管理员才能删除物品信息!"));
}

void deleteGoods(Db &db, const QString &code, const store::OperatorContext &who)
{
    checkMayDeleteGoods(who);
    store::Transaction tx(db);
    const auto goods = goodsByCode(db, code);
    if (!goods)
        throw store::RuleError(QStringLiteral("没有找到您所选择的物品编号的信息!"));
    // Stock rows go by code: another goods may carry the same name (an import, a second
    // size) and keeps its stock.
    db.execWrite(QStringLiteral("DELETE FROM 物品库存表 WHERE 物品编号 = ?"), {goods->code});
    // The journal entry is written before the catalogue row goes; ledger rows and month totals
    // stay, which is why goodsCodeHolders keeps the code from reuse.
    store::writeJournal(db, QStringLiteral("删除物品信息:") + goods->name, who.name);
    db.execWrite(QStringLiteral("DELETE FROM 物品信息表 WHERE 物品编号 = ?"), {goods->code});
    store::dropSearchKey(db, store::SearchKind::Goods, goods->code);
    tx.commit();
}

namespace {
QList<Goods> searched(Db &db, const QString &text, bool nameOrBarcode)
{
    // An empty GoodsScope is the catalogue, so these searches never read stock rows.
    const store::ListQuery query =
        findGoods(db, {}, text, nameOrBarcode ? SearchSteps::NameOrBarcodeThenSpecs : SearchSteps::NameThenSpecs).list;
    QList<Goods> list;
    QSqlQuery q = db.exec(query.sql, query.params);
    // Rows are read with goodsFrom, by position, so the statement's columns must come in kColumns'
    // order.
    while (q.next())
        list.append(goodsFrom(q.record()));
    return list;
}
} // namespace

QList<Goods> searchGoodsByName(Db &db, const QString &text)
{
    return searched(db, text, false);
}

QList<Goods> searchGoodsByNameOrBarcode(Db &db, const QString &text)
{
    return searched(db, text, true);
}

} // namespace stock
