/*
 * Reads and changes the goods categories, each row holding a code, a name and a last-sequence
 * value. An addition checks the name, takes the next code, inserts and journals in one
 * transaction. A deletion checks the operator's right first, then removes the category's goods and
 * stock rows with it and resyncs the goods search keys before committing.
 */
#include "stock/categoryservice.h"
#include "store/searchkeys.h"
#include "store/journal.h"
#include "store/ruleerror.h"
#include "store/schema.h"

using store::Db;

namespace stock {

namespace {
Category categoryFrom(const QSqlRecord &r)
{
    // Column order follows kSelect: code, name, last sequence.
    return {r.value(0).toString(), r.value(1).toString(), r.value(2).toString()};
}
const QString kSelect = QStringLiteral("SELECT 物品类别编号, 物品类别, 最后编号 FROM 物品类别");
} // namespace

QList<Category> categories(Db &db)
{
    QList<Category> list;
    QSqlQuery q = db.exec(kSelect + QStringLiteral(" ORDER BY 物品类别编号"));
    while (q.next())
        list.append(categoryFrom(q.record()));
    return list;
}

std::optional<Category> categoryByName(Db &db, const QString &name)
{
    // Ordered by code, so a duplicated name yields its lowest-coded row.
    const auto r = db.one(kSelect + QStringLiteral(" WHERE 物品类别 = ? ORDER BY 物品类别编号"), {name});
    return r ? std::optional<Category>(categoryFrom(*r)) : std::nullopt;
}

std::optional<Category> categoryByCode(Db &db, const QString &code)
{
    const auto r = db.one(kSelect + QStringLiteral(" WHERE 物品类别编号 = ?"), {code});
    return r ? std::optional<Category>(categoryFrom(*r)) : std::nullopt;
}

QString nextCategoryCode(Db &db)
{
    const QString highest = db.scalar(QStringLiteral("SELECT MAX(物品类别编号) FROM 物品类别")).toString().trimmed();
    bool ok = false;
    // An empty table starts from 100, so the first code is 101. A highest code that is not a
    // number stops generation instead of guessing.
    const int number = highest.isEmpty() ? 100 : highest.toInt(&ok);
    if (!highest.isEmpty() && !ok)
        throw store::RuleError(QStringLiteral("物品类别编号\"%1\"不是数字,无法生成新的类别编号!").arg(highest));
    const int next = number + 1;
    // Codes end at 999: with 999 taken, no category can be added.
    if (next > 999)
        throw store::RuleError(QStringLiteral("物品类别编号已用完(最多到999),不能再新增物品类别!"));
    // Shorter numbers are padded from "100": 1 becomes "101".
    const QString digits = QString::number(next);
    return QStringLiteral("100").left(3 - digits.size()) + digits;
}

Category addCategory(Db &db, const QString &name, const QString &operatorName)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        throw store::RuleError(QStringLiteral("请输入物品类别名称,该项不能为空!"), QStringLiteral("物品类别"));
    // The name's gbkWidth is compared with the schema's width for the category column.
    if (const int width = store::textWidth(QStringLiteral("物品类别"), QStringLiteral("物品类别")); store::gbkWidth(n) > width)
        throw store::RuleError(store::tooWideMessage(QStringLiteral("物品类别名称"), width), QStringLiteral("物品类别"));
    store::Transaction tx(db);
    // The duplicate check and the code generation run inside the transaction, so they see the same
    // state as the insert.
    if (categoryByName(db, n))
        throw store::RuleError(QStringLiteral("该物品类别已经存在，无需重复设置！"), QStringLiteral("物品类别"));
    // A new category's last sequence starts at "0000".
    const Category c{nextCategoryCode(db), n, QStringLiteral("0000")};
    db.execWrite(QStringLiteral("INSERT INTO 物品类别 (物品类别编号, 物品类别, 最后编号) VALUES (?, ?, ?)"),
                 {c.code, c.name, c.lastSequence});
    store::writeJournal(db, QStringLiteral("新增物品类别信息:") + n, operatorName);
    tx.commit();
    return c;
}

void checkMayDeleteCategory(const store::OperatorContext &who)
{
    store::requireDeleteRight(who, QStringLiteral("只有经理或管理员才能删除物品类别信息!"));
}

void deleteCategory(Db &db, const QString &name, const store::OperatorContext &who)
{
    // The right is checked before the transaction opens, so a refusal changes nothing.
    checkMayDeleteCategory(who);
    store::Transaction tx(db);
    // Goods rows match on the category name, not its code; stock rows match the name in their type
    // column. Nothing is committed until tx.commit, after the journal entry and all three
    // deletions.
    db.execWrite(QStringLiteral("DELETE FROM 物品信息表 WHERE 物品类别 = ?"), {name});
    db.execWrite(QStringLiteral("DELETE FROM 物品库存表 WHERE 物品类型 = ?"), {name});
    store::writeJournal(db, QStringLiteral("删除物品类别和该类别下所有物品的信息:") + name, who.name);
    db.execWrite(QStringLiteral("DELETE FROM 物品类别 WHERE 物品类别 = ?"), {name});
    store::syncSearchKeys(db, store::SearchKind::Goods);   // the keys of the category's goods
    tx.commit();
}

} // namespace stock
