#pragma once
// System initialisation and clearing data ("系统数据初始化"), for the super-user "000000"
// only: the service refuses everyone else, since a form can also be opened by its name.
//
// Both actions first take a full backup into the backup folder (a failing backup deletes
// nothing; the backup cannot run inside a transaction), then do all their work in one
// transaction with the journal entry last, so a failure anywhere leaves the data as it was.

#include "store/db.h"
#include "store/operatorcontext.h"

#include <QStringList>

namespace admin {

// The company data held in the head-office row '0000' of 部门信息.
struct CompanyInfo {
    QString name;          // 部门名称: the company name
    QString address;       // 部门地址
    QString phone;         // 部门电话
    QString fax;           // 部门传真
    QString contact;       // 联系人
    QString platePrefix;   // 车牌字头
};

// The labels of the form's boxes, which the refusals name.
namespace CompanyBox {
inline const QString name = QStringLiteral("公司名称");
inline const QString address = QStringLiteral("地址");
inline const QString phone = QStringLiteral("电话号码");
inline const QString fax = QStringLiteral("传真号码");
inline const QString contact = QStringLiteral("联系人");
inline const QString platePrefix = QStringLiteral("车牌字头");
} // namespace CompanyBox

// The head-office row as the form shows it (empty when the row is missing).
CompanyInfo companyInfo(store::Db &db);

// The groups of "清除数据", in the order they are emptied.
enum class ClearGroup {
    StockRows,   // "库存物品"
    Goods,       // "物品资料"
    Notes,       // "所有账单资料"
    Customers,   // "客户资料"
    Other,       // "其他资料"
};
QString clearGroupCaption(ClearGroup group);
// The tables a group empties, in order.
QStringList clearGroupTables(ClearGroup group);
// The tables the initialisation empties: every group, in group order (thirty-one tables).
QStringList initialisedTables();

// Refuses a choice that would leave broken rows: "物品资料" without "库存物品" would keep
// stock rows of goods that no longer exist.
void checkClearChoice(const QList<ClearGroup> &groups);

struct InitResult {
    QString backupFile;    // the backup taken before anything was changed
};

// "系统初始化": the company data into row '0000' and its ten counters back to zero; the
// new name carried to warehouse '0000' and to every row that finds the head office by its
// old name (its operators first of all); the thirty-one tables emptied; the journal entry
// "系统数据初始化. 分支机构:" + name, then the journal's only row. Refuses everyone but
// the super-user, an empty company name, texts too wide for their columns and a name
// another department has.
InitResult initialiseSystem(store::Db &db, const CompanyInfo &company, const QString &backupFolder,
                            const store::OperatorContext &who);

// "清除数据": the tables of the chosen groups, in group order, then the journal entry
// "清空系统数据!" (with no group chosen, only the entry). Counters and the head-office row
// stay. Refuses everyone but the super-user and the choice checkClearChoice refuses.
InitResult clearData(store::Db &db, const QList<ClearGroup> &groups, const QString &backupFolder,
                     const store::OperatorContext &who);

} // namespace admin
