/*
 * Keeps service categories and service items, with journal entries and search keys for item names.
 * Money columns may be NULL, so fees are std::optional and are bound as NULL or matched with IS
 * NULL. Item rows have no key: updates and deletes find a row by all four values and remove
 * exactly one occurrence. Each write runs in a transaction together with its journal entry.
 */
#include "workshop/serviceitems.h"
#include "store/searchkeys.h"
#include "workshop/workshoperror.h"
#include "store/journal.h"

namespace workshop {

namespace {

std::optional<store::Money> moneyOrNone(const QVariant &v)
{
    // An absent or NULL value becomes "no amount", never zero.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return store::Money::fromVariant(v);
}

QVariant bindable(const std::optional<store::Money> &m)
{
    return m ? m->toVariant() : QVariant();
}

// "col = ?" for a value, "col IS NULL" for none, so a row is found by exactly what it holds.
QString matching(const ServiceItem &item, QVariantList &params)
{
    // Category and name are bound in that order, before the money terms append theirs. params must
    // therefore be empty on entry for the placeholders to line up.
    QStringList terms{QStringLiteral("服务项目类别 = ?"), QStringLiteral("服务项目名称 = ?")};
    params << item.category << item.name;
    // A missing amount needs IS NULL, because "= ?" bound to NULL matches no row in SQL.
    const auto money = [&](const QString &column, const std::optional<store::Money> &value) {
        if (value) {
            terms << column + QStringLiteral(" = ?");
            params << value->toVariant();
        } else {
            terms << column + QStringLiteral(" IS NULL");
        }
    };
    money(QStringLiteral("服务收费金额"), item.fee);
    money(QStringLiteral("最低收费金额"), item.lowestFee);
    return terms.join(QStringLiteral(" AND "));
}

void insertItem(store::Db &db, const ServiceItem &item)
{
    db.execWrite(QStringLiteral("INSERT INTO 服务项目信息表 (服务项目类别, 服务项目名称, 服务收费金额, 最低收费金额) "
                                "VALUES (?, ?, ?, ?)"),
                 {item.category, item.name, bindable(item.fee), bindable(item.lowestFee)});
    // Each inserted item also records a search key for its name.
    store::keepSearchKey(db, store::SearchKind::ServiceItem, item.name, item.name);
}

// Removes one row holding the item's values. Rows have no key, so all rows holding them
// go and the others come back; the caller's transaction makes it one step.
bool removeOneRow(store::Db &db, const ServiceItem &item)
{
    QVariantList params;
    const QString where = matching(item, params);
    const int rows = db.execWrite(QStringLiteral("DELETE FROM 服务项目信息表 WHERE ") + where, params);
    // Example: three identical rows give rows = 3, the loop inserts two back, and one row is gone.
    // With no match, rows = 0 and nothing is inserted.
    for (int i = 1; i < rows; ++i)
        insertItem(db, item);
    store::dropSearchKey(db, store::SearchKind::ServiceItem, item.name);
    return rows > 0;
}

} // namespace

QVariantMap ServiceItem::toMap() const
{
    return {{QStringLiteral("服务项目类别"), category}, {QStringLiteral("服务项目名称"), name},
            {QStringLiteral("服务收费金额"), bindable(fee)}, {QStringLiteral("最低收费金额"), bindable(lowestFee)}};
}

ServiceItem ServiceItem::fromMap(const QVariantMap &v)
{
    return {v.value(QStringLiteral("服务项目类别")).toString(), v.value(QStringLiteral("服务项目名称")).toString(),
            moneyOrNone(v.value(QStringLiteral("服务收费金额"))), moneyOrNone(v.value(QStringLiteral("最低收费金额")))};
}

QStringList serviceCategories(store::Db &db)
{
    QStringList names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 服务项目类别 FROM 服务项目类别信息表 ORDER BY 服务项目类别"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool serviceCategoryExists(store::Db &db, const QString &name)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 服务项目类别信息表 WHERE 服务项目类别 = ?"), {name});
}

void addServiceCategory(store::Db &db, const QString &name, const QString &operatorName)
{
    // Width checks run before the transaction, so an overlong name fails without opening one.
    requireColumnWidths(QStringLiteral("服务项目类别信息表"), {QStringLiteral("服务项目类别")}, {name});
    store::Transaction tx(db);
    // The duplicate check is made inside the transaction that inserts.
    if (serviceCategoryExists(db, name))
        throw WorkshopError(QStringLiteral("该服务类别已经存在，无需重复设置！"), QStringLiteral("服务项目类别"));
    db.execWrite(QStringLiteral("INSERT INTO 服务项目类别信息表 (服务项目类别) VALUES (?)"), {name});
    store::writeJournal(db, QStringLiteral("新增服务类别信息:") + name, operatorName);
    tx.commit();
}

void checkMayDeleteServiceCategory(const store::OperatorContext &who)
{
    // The same permission that guards completed notes also guards deleting categories.
    if (!who.canDeleteOrModifyCompleted())
        throw WorkshopError(QStringLiteral("只有经理或管理员才能删除服务类别信息!"));
}

int deleteServiceCategory(store::Db &db, const QString &name, const store::OperatorContext &who)
{
    checkMayDeleteServiceCategory(who);
    store::Transaction tx(db);
    // The category's items go first, and their count is returned. A category with no items still
    // gets deleted and journalled.
    const int items = db.execWrite(QStringLiteral("DELETE FROM 服务项目信息表 WHERE 服务项目类别 = ?"), {name});
    store::writeJournal(db, QStringLiteral("删除服务类别信息:") + name, who.name);
    db.execWrite(QStringLiteral("DELETE FROM 服务项目类别信息表 WHERE 服务项目类别 = ?"), {name});
    // Search keys are resynchronised after the bulk delete, since removed items were not dropped
    // one by one.
    store::syncSearchKeys(db, store::SearchKind::ServiceItem);
    tx.commit();
    return items;
}

QList<ServiceItem> serviceItems(store::Db &db, const QString &category)
{
    QList<ServiceItem> items;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 服务项目类别, 服务项目名称, 服务收费金额, 最低收费金额 FROM 服务项目信息表 "
                                         "WHERE 服务项目类别 = ? ORDER BY 服务项目名称"),
                          {category});
    while (q.next())
        items.append({q.value(0).toString(), q.value(1).toString(), moneyOrNone(q.value(2)), moneyOrNone(q.value(3))});
    return items;
}

store::ListQuery serviceItemsQuery(const QString &category)
{
    return {QStringLiteral("SELECT 服务项目类别, 服务项目名称, 服务收费金额 FROM 服务项目信息表 WHERE 服务项目类别 = ? "
                           "ORDER BY 服务项目名称"),
            {category}};
}

store::ListQuery serviceItemsTyped(store::Db &db, const QString &text)
{
    // Blank text returns a query with the same three columns that matches no row, so the caller's
    // list empties without a search.
    if (text.trimmed().isEmpty())
        return {QStringLiteral("SELECT 服务项目类别, 服务项目名称, 服务收费金额 FROM 服务项目信息表 WHERE 1 = 0"), {}};
    store::ListQuery q = store::typedList(db, store::SearchKind::ServiceItem, text,
                                          QStringLiteral("t.服务项目类别, t.服务项目名称, t.服务收费金额"));
    q.sql += QStringLiteral(", t.服务项目类别");   // a name in several categories, by category
    return q;
}

void checkServiceItem(const ServiceItem &item)
{
    // Name and fee are required; the lowest fee may stay empty. Widths are checked last, on the
    // category and name.
    if (item.name.trimmed().isEmpty())
        throw WorkshopError(QStringLiteral("请输入服务项目名称,再进行保存!服务名称不能为空"), QStringLiteral("服务项目名称"));
    if (!item.fee)
        throw WorkshopError(QStringLiteral("请输入服务项目的服务收费金额,再进行保存!"), QStringLiteral("服务收费金额"));
    requireColumnWidths(QStringLiteral("服务项目信息表"), {QStringLiteral("服务项目类别"), QStringLiteral("服务项目名称")},
                        {item.category, item.name});
}

void addServiceItem(store::Db &db, const ServiceItem &item, const QString &operatorName)
{
    checkServiceItem(item);
    store::Transaction tx(db);
    insertItem(db, item);
    store::writeJournal(db, QStringLiteral("新增服务项目信息:") + item.name, operatorName);
    tx.commit();
}

void updateServiceItem(store::Db &db, const ServiceItem &original, const ServiceItem &changed,
                       const QString &operatorName)
{
    checkServiceItem(changed);
    store::Transaction tx(db);
    // A row that no longer holds the original values aborts the update inside the uncommitted
    // transaction, so nothing changes.
    if (!removeOneRow(db, original))
        throw WorkshopError(QStringLiteral("该服务项目已经被删除或修改,请重新打开维修项目设置!"));
    // The changed item is inserted as a new row, so it may now sit under another category or name.
    insertItem(db, changed);
    // Journalled as a change, not as an addition: managers audit changes by this text.
    store::writeJournal(db, QStringLiteral("修改服务项目信息:") + changed.name, operatorName);
    tx.commit();
}

void deleteServiceItem(store::Db &db, const ServiceItem &item, const QString &operatorName)
{
    store::Transaction tx(db);
    // The journal entry is written whether or not a matching row is still there, since
    // removeOneRow's result is not checked.
    store::writeJournal(db, QStringLiteral("删除服务项目信息:") + item.name, operatorName);
    removeOneRow(db, item);
    tx.commit();
}

} // namespace workshop
