/*
 * Implements the two super-user actions and the table lists behind them. Both follow the same
 * pattern: permission and input checks, then a backup outside any transaction, then every write in
 * one store::Transaction, ending with the journal entry and the commit. Initialisation resets the
 * head-office row and its counters, empties every group's tables, rebuilds the search keys and
 * carries a changed company name to dependent rows. Clearing empties only the chosen groups and
 * resyncs their search keys. Both actions empty tables in the order kGroupOrder fixes.
 */
#include "admin/init/initservice.h"
#include "store/searchkeys.h"
#include "admin/dept/deptservice.h"
#include "store/backup.h"
#include "store/blankdb.h"
#include "store/journal.h"
#include "store/ruleerror.h"
#include "store/tables.h"


using store::Db;
using store::RuleError;

namespace admin {

namespace {

// This is the one emptying order; inOrder and initialisedTables both follow it.
const QList<ClearGroup> kGroupOrder = {ClearGroup::StockRows, ClearGroup::Goods, ClearGroup::Notes,
                                       ClearGroup::Customers, ClearGroup::Other};

// It is thrown before anything is read or backed up.
void requireSuperUser(const store::OperatorContext &who)
{
    if (!who.isSuperUser())
        throw RuleError(QStringLiteral("您没有使用该功能的权限!谢谢合作!"));
}

// Takes its argument by value and trims every field of that copy, so the caller's CompanyInfo is
// left as it was.
CompanyInfo trimmed(CompanyInfo c)
{
    for (QString *s : {&c.name, &c.address, &c.phone, &c.fax, &c.contact, &c.platePrefix})
        *s = s->trimmed();
    return c;
}

// The head office's new name must stay its own: departments, and the warehouses that
// carry their names, are found by name.
void requireOwnName(Db &db, const QString &name)
{
    // The head-office row itself is excluded, so keeping the current name passes. Example:
    // choosing the name of department 0003 is refused with a message that names 0003.
    const QVariant other = db.scalar(QStringLiteral("SELECT 部门编号 FROM 部门信息 WHERE 部门名称 = ? AND 部门编号 <> ?"),
                                     {name, store::kHeadOfficeCode});
    if (other.isValid())
        throw RuleError(QStringLiteral("部门名称\"%1\"已被部门%2使用,部门名称不能重复!").arg(name, other.toString()),
                        CompanyBox::name);
    // Warehouse 0000 carries the head office's own name, so it is excluded for the same reason.
    if (db.exists(QStringLiteral("SELECT 1 FROM 仓库信息表 WHERE 仓库名称 = ? AND 仓库编号 <> ?"), {name, store::kHeadOfficeCode}))
        throw RuleError(QStringLiteral("已有名为\"%1\"的仓库,公司不能改用这个名称!").arg(name), CompanyBox::name);
}

QList<ClearGroup> inOrder(const QList<ClearGroup> &groups)
{
    QList<ClearGroup> list;
    for (ClearGroup g : kGroupOrder)
        if (groups.contains(g))
            list << g;
    return list;
}

} // namespace

CompanyInfo companyInfo(Db &db)
{
    const auto r = db.one(QStringLiteral("SELECT 部门名称, 部门地址, 部门电话, 部门传真, 联系人, 车牌字头 FROM 部门信息 "
                                         "WHERE 部门编号 = ?"),
                          {store::kHeadOfficeCode});
    // A missing head-office row gives a default CompanyInfo with six empty strings, and the form
    // then shows empty boxes.
    if (!r)
        return {};
    return {r->value(0).toString(), r->value(1).toString(), r->value(2).toString(),
            r->value(3).toString(), r->value(4).toString(), r->value(5).toString()};
}

// These captions label the form's check boxes; an enum value outside the switch falls through to
// an empty string.
QString clearGroupCaption(ClearGroup group)
{
    switch (group) {
    case ClearGroup::StockRows: return QStringLiteral("库存物品");
    case ClearGroup::Goods: return QStringLiteral("物品资料");
    case ClearGroup::Notes: return QStringLiteral("所有账单资料");
    case ClearGroup::Customers: return QStringLiteral("客户资料");
    case ClearGroup::Other: return QStringLiteral("其他资料");
    }
    return {};
}

// Each list is emptied in the order shown. 现金帐表 and 客户消费表 belong to Notes, not Customers, so
// clearing only 客户资料 keeps the spending records.
QStringList clearGroupTables(ClearGroup group)
{
    switch (group) {
    case ClearGroup::StockRows:
        return {QStringLiteral("物品库存表")};
    case ClearGroup::Goods:
        return {QStringLiteral("物品信息表"), QStringLiteral("物品类别")};
    case ClearGroup::Notes:
        return {QStringLiteral("业务流水"), QStringLiteral("业务流水月末累计"), QStringLiteral("业务流水分类月末累计"),
                QStringLiteral("业务流水累计"), QStringLiteral("业务流水年末累计"), QStringLiteral("操作流水表"), QStringLiteral("入库单主表"),
                QStringLiteral("入库单子表"), QStringLiteral("入库单子表临时表"), QStringLiteral("出库单主表"),
                QStringLiteral("出库单子表"), QStringLiteral("出库单子表临时表"), QStringLiteral("月报临时表"),
                QStringLiteral("盘盈损单主表"), QStringLiteral("盘盈损单子表"), QStringLiteral("装簧单主表"),
                QStringLiteral("装簧单子表"), QStringLiteral("托修单主表"), QStringLiteral("托修单子表"), QStringLiteral("车辆保养估算"), QStringLiteral("车辆保养估算无客户"),
                QStringLiteral("维修看板状态表"),
                QStringLiteral("结算单主表"), QStringLiteral("结算单子表"), QStringLiteral("美容单主表"),
                QStringLiteral("现金帐表"), QStringLiteral("现金帐表日累计"), QStringLiteral("客户消费表")};
    case ClearGroup::Customers:
        return {QStringLiteral("客户信息表"), QStringLiteral("客户提醒日累计"), QStringLiteral("洗车卡信息表")};
    case ClearGroup::Other:
        return {QStringLiteral("登录日志表"), QStringLiteral("服务项目信息表"), QStringLiteral("员工信息表"),
                QStringLiteral("供销商信息表"), QStringLiteral("会员类别信息表")};
    }
    return {};
}

namespace {
// The search keys (store/searchkeys.h) of the rows a group holds.
QList<store::SearchKind> searchKindsOf(ClearGroup group)
{
    // StockRows and Notes own no search keys, so clearing them leaves the keys untouched.
    switch (group) {
    case ClearGroup::Goods: return {store::SearchKind::Goods};
    case ClearGroup::Customers: return {store::SearchKind::Customer};
    case ClearGroup::Other: return {store::SearchKind::Supplier, store::SearchKind::ServiceItem};
    case ClearGroup::StockRows:
    case ClearGroup::Notes: break;
    }
    return {};
}
} // namespace

// Concatenates every group's list in kGroupOrder, so initialisation empties exactly what clearing
// every group would.
QStringList initialisedTables()
{
    QStringList tables;
    for (ClearGroup g : kGroupOrder)
        tables << clearGroupTables(g);
    return tables;
}

void checkClearChoice(const QList<ClearGroup> &groups)
{
    // Only this pairing is refused. StockRows alone, both groups together, and an empty choice all
    // pass.
    if (groups.contains(ClearGroup::Goods) && !groups.contains(ClearGroup::StockRows))
        throw RuleError(QStringLiteral("清除\"物品资料\"时必须同时清除\"库存物品\",否则库存中会留下已不存在的物品!"));
}

InitResult initialiseSystem(Db &db, const CompanyInfo &company, const QString &backupFolder,
                            const store::OperatorContext &who)
{
    // The checks run in order: permission, an empty name after trimming, column widths, then a
    // unique name. Each one throws before the backup, so a refused input writes no backup file.
    requireSuperUser(who);
    const CompanyInfo c = trimmed(company);
    if (c.name.isEmpty())
        throw RuleError(QStringLiteral("请输入公司名称,该项不能为空！"), CompanyBox::name);
    // The map names the box for four of the columns, so an over-wide text in those columns points
    // the refusal at its box.
    store::requireColumnWidths(QStringLiteral("部门信息"),
                               {QStringLiteral("部门名称"), QStringLiteral("部门地址"), QStringLiteral("部门电话"),
                                QStringLiteral("部门传真"), QStringLiteral("联系人"), QStringLiteral("车牌字头")},
                               {c.name, c.address, c.phone, c.fax, c.contact, c.platePrefix},
                               {{QStringLiteral("部门名称"), CompanyBox::name}, {QStringLiteral("部门地址"), CompanyBox::address},
                                {QStringLiteral("部门电话"), CompanyBox::phone}, {QStringLiteral("部门传真"), CompanyBox::fax}});
    requireOwnName(db, c.name);

    InitResult result;
    // The backup is taken only after every check has passed, and before the transaction opens.
    result.backupFile = store::takeBackup(db, backupFolder, store::BackupKind::BeforeInit);

    store::Transaction tx(db);
    // The name is checked again inside the transaction, so the rename is tested against the same
    // data the update writes over.
    requireOwnName(db, c.name);
    const QVariant oldName = db.scalar(QStringLiteral("SELECT 部门名称 FROM 部门信息 WHERE 部门编号 = ?"),
                                       {store::kHeadOfficeCode});
    // Without row 0000 there is nothing to rename or reset. The transaction is left uncommitted,
    // although the backup file already exists.
    if (!oldName.isValid())
        throw RuleError(QStringLiteral("没有找到总部(部门编号0000)的资料,无法进行系统初始化!"));
    // The first six counters get eight-character zero strings and the last four get four-character
    // ones, matching the order of the SET list.
    const QString zero8 = QStringLiteral("00000000"), zero4 = QStringLiteral("0000");
    db.execWrite(QStringLiteral("UPDATE 部门信息 SET 部门名称 = ?, 部门地址 = ?, 部门电话 = ?, 部门传真 = ?, 联系人 = ?, "
                                "车牌字头 = ?, 最后入库单号 = ?, 最后出库单号 = ?, 最后美容单号 = ?, 最后装簧单号 = ?, "
                                "最后托修单号 = ?, 最后结算单号 = ?, 最后员工编号 = ?, 最后操作员号 = ?, 最后供应商号 = ?, "
                                "最后会员编号 = ? WHERE 部门编号 = ?"),
                 {c.name, c.address, c.phone, c.fax, c.contact, c.platePrefix, zero8, zero8, zero8, zero8, zero8, zero8,
                  zero4, zero4, zero4, zero4, store::kHeadOfficeCode});
    // The business tables are emptied first: the rename has no ledger left to carry.
    for (const QString &table : initialisedTables())
        store::emptyTable(db, table);
    // The keys table is emptied whole rather than by kind, because every table the keys were kept
    // for has just been emptied.
    store::emptyTable(db, store::kSearchKeys);   // the rows they were kept for are gone
    store::rebuildSearchTrigrams(db);
    // The rename is carried only when the name actually changes; keeping the same name skips
    // carryDepartmentRename.
    if (oldName.toString() != c.name)
        carryDepartmentRename(db, oldName.toString(), c.name);
    // Warehouse '0000' and the head office's operators take the name whatever they held.
    db.execWrite(QStringLiteral("UPDATE 仓库信息表 SET 仓库名称 = ? WHERE 仓库编号 = ?"), {c.name, store::kHeadOfficeCode});
    db.execWrite(QStringLiteral("UPDATE 操作员信息表 SET 所属部门 = ? WHERE 部门编号 = ?"), {c.name, store::kHeadOfficeCode});
    store::writeJournal(db, QStringLiteral("系统数据初始化. 分支机构:") + c.name, who.name);
    tx.commit();
    return result;
}

InitResult clearData(Db &db, const QList<ClearGroup> &groups, const QString &backupFolder,
                     const store::OperatorContext &who)
{
    requireSuperUser(who);
    // The choice is checked again here, so a caller other than the form cannot empty goods while
    // keeping their stock rows.
    checkClearChoice(groups);
    const QList<ClearGroup> ordered = inOrder(groups);
    InitResult result;
    // Example: with no group checked, ordered is empty, so no backup is taken, backupFile stays
    // empty and the transaction writes only the journal entry.
    if (!ordered.isEmpty())
        result.backupFile = store::takeBackup(db, backupFolder, store::BackupKind::BeforeInit);
    store::Transaction tx(db);
    for (ClearGroup g : ordered)
        for (const QString &table : clearGroupTables(g))
            store::emptyTable(db, table);
    // No key outlives its row; the keys of the groups kept stay as they are.
    for (ClearGroup g : ordered)
        for (store::SearchKind kind : searchKindsOf(g))
            store::syncSearchKeys(db, kind);
    // Written after the deletions, so it stays even when the journal itself was emptied.
    store::writeJournal(db, QStringLiteral("清空系统数据!"), who.name);
    tx.commit();
    return result;
}

} // namespace admin
