/*
 * Keeps the customer table for the entry form, the editable list, search, due reminders and the
 * customer query. Plate look-ups are case-blind through byPlate(), which prefers the exactly
 * matching spelling. Writes check their input first (plate, column widths, mileage) and only then
 * open a transaction. Each write that can change a due date removes the record's reminder day
 * counts before the change and adds them back after it. Writes also keep the search key in step
 * with the name or phones. The list, search and reminder functions return query text with bound
 * parameters, not rows.
 */
#include "customers/customerservice.h"
#include "store/searchkeys.h"
#include "store/reminderdays.h"
#include "customers/customerrecords.h"
#include "store/journal.h"
#include "store/lettercase.h"
#include "store/likepattern.h"
#include "store/ruleerror.h"

#include <QRegularExpression>

namespace customers {

namespace {

const QString kTable = QStringLiteral("客户信息表");

// Every column a form shows, in the customer list's order.
const QString kListColumns = QStringLiteral(
    "车牌号码, 客户姓名, 联系电话, 联系人, 手机号码, 车型, 颜色, 里程数, 车架码, 机头码, 单位, 年审时间, "
    "购保险时间, 换机油时间, 打腊时间, 封釉时间, 二保时间, 冼车卡时间, 建档时间, 备注, 购保险信息, 建档部门");

// The text columns the entry form writes, with their values and labels.
void requireWidths(const CustomerRecord &r)
{
    store::requireColumnWidths(
        kTable,
        {QStringLiteral("车牌号码"), QStringLiteral("客户姓名"), QStringLiteral("联系电话"), QStringLiteral("车型"),
         QStringLiteral("颜色"), QStringLiteral("车架码"), QStringLiteral("机头码"), QStringLiteral("单位"),
         QStringLiteral("联系人"), QStringLiteral("手机号码"), QStringLiteral("备注"), QStringLiteral("地址"),
         QStringLiteral("邮编"), QStringLiteral("传真"), QStringLiteral("购保险信息")},
        {r.plate, r.name, r.phone, r.model, r.colour, r.vin, r.engineNo, r.company, r.contact, r.mobile, r.remark,
         r.address, r.postcode, r.fax, r.insurance},
        {{QStringLiteral("客户姓名"), QStringLiteral("客户名称")}, {QStringLiteral("车架码"), QStringLiteral("VIN码")},
         {QStringLiteral("机头码"), QStringLiteral("发动机号")}, {QStringLiteral("单位"), QStringLiteral("单位名称")},
         {QStringLiteral("手机号码"), QStringLiteral("手机")}, {QStringLiteral("购保险信息"), QStringLiteral("保险信息")}});
}

// An invalid (empty) date becomes a null value typed as a date, so the column is written as NULL
// and not as an empty text.
QVariant dateOrNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// The values of the columns every write sets, in kWriteColumns' order.
const QStringList kWriteColumns = {
    QStringLiteral("客户姓名"), QStringLiteral("联系电话"), QStringLiteral("车型"), QStringLiteral("颜色"),
    QStringLiteral("里程数"), QStringLiteral("车架码"), QStringLiteral("机头码"), QStringLiteral("单位"),
    QStringLiteral("联系人"), QStringLiteral("手机号码"), QStringLiteral("备注"), QStringLiteral("地址"),
    QStringLiteral("邮编"), QStringLiteral("传真"), QStringLiteral("购保险信息"), QStringLiteral("年审时间"),
    QStringLiteral("购保险时间"), QStringLiteral("换机油时间"), QStringLiteral("打腊时间"), QStringLiteral("封釉时间"),
    QStringLiteral("二保时间"), QStringLiteral("建档时间")};

// The values must line up one for one with kWriteColumns: fifteen texts and mileage, then the six
// reminder dates and today as 建档时间, 22 in all. 冼车卡时间 is in neither list, so the entry form never
// changes it.
QVariantList writeValues(const CustomerRecord &r, int mileage, const QDate &today)
{
    return {r.name, r.phone, r.model, r.colour, mileage, r.vin, r.engineNo, r.company, r.contact, r.mobile,
            r.remark, r.address, r.postcode, r.fax, r.insurance, dateOrNull(r.annualCheck),
            dateOrNull(r.insuranceDue), dateOrNull(r.oilChange), dateOrNull(r.quarterCheck),
            dateOrNull(r.secondService), dateOrNull(r.otherReminder), today};
}

// All checks run before any transaction is opened. The plate is checked first, then the text
// widths, then the mileage, which is returned parsed for the write.
int checkedMileage(const CustomerRecord &r)
{
    if (r.plate.isEmpty())
        throw store::RuleError(kPlateRequired, QStringLiteral("车牌号码"));
    requireWidths(r);
    return parseMileage(r.mileage);
}

// The record of a plate without case, the one stored exactly as given first (bound twice).
QString byPlate(const store::Db &db)
{
    // Two placeholders, both bound to the plate: one in the case-blind match, one in the CASE.
    // Example: with "ab1" and "AB1" both stored, asking for "ab1" ranks "ab1" 0 and "AB1" 1, so
    // "ab1" is returned. With no exact match, the lowest plate in key order wins.
    return QStringLiteral(" FROM 客户信息表 WHERE ") + store::plateMatches(QStringLiteral("车牌号码")) + QStringLiteral(" "
                          "ORDER BY CASE WHEN 车牌号码 = ? THEN 0 ELSE 1 END, 车牌号码") + db.limitOne();
}

} // namespace

std::optional<QString> storedPlate(store::Db &db, const QString &plate)
{
    // The plate is bound twice, for the match and for the exact-spelling preference in byPlate().
    const auto row = db.one(QStringLiteral("SELECT 车牌号码") + byPlate(db), {plate, plate});
    return row ? std::optional<QString>(row->value(0).toString()) : std::nullopt;
}

std::optional<CustomerRecord> customerByPlate(store::Db &db, const QString &plate)
{
    // The first 16 selected columns are texts in the same order as the texts array below, and
    // columns 16 to 21 are the six dates.
    const auto row = db.one(QStringLiteral(
        "SELECT 车牌号码, 客户姓名, 联系电话, 车型, 颜色, 里程数, 车架码, 机头码, 单位, 联系人, 手机号码, 备注, 地址, "
        "邮编, 传真, 购保险信息, 年审时间, 购保险时间, 换机油时间, 打腊时间, 封釉时间, 二保时间") + byPlate(db), {plate, plate});
    if (!row)
        return std::nullopt;
    CustomerRecord r;
    QString *texts[] = {&r.plate, &r.name, &r.phone, &r.model, &r.colour, &r.mileage, &r.vin, &r.engineNo,
                        &r.company, &r.contact, &r.mobile, &r.remark, &r.address, &r.postcode, &r.fax, &r.insurance};
    for (int i = 0; i < 16; ++i)
        *texts[i] = row->value(i).toString();
    // An empty stored 里程数 shows as 0.
    r.mileage = QString::number(row->value(5).toInt());
    QDate *dates[] = {&r.annualCheck, &r.insuranceDue, &r.oilChange, &r.quarterCheck, &r.secondService,
                      &r.otherReminder};
    for (int i = 0; i < 6; ++i)
        *dates[i] = store::toDate(row->value(16 + i));
    return r;
}

int parseMileage(const QString &text)
{
    // Surrounding spaces are ignored, so "  120 " parses as 120.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    bool ok = false;
    // The pattern admits only an optional minus and digits, so "12.5" leaves ok false and is
    // refused. A digit string too large for int also fails toInt and is refused. "-5" is accepted
    // as -5.
    const int value = whole.match(t).hasMatch() ? t.toInt(&ok) : 0;
    if (!ok)
        throw store::RuleError(kMileageNotWhole, QStringLiteral("里程数"));
    return value;
}

void addCustomer(store::Db &db, const CustomerRecord &r, const store::OperatorContext &who, const QDate &today)
{
    // Validated before the transaction, so a bad plate, width or mileage opens nothing.
    const int mileage = checkedMileage(r);
    store::Transaction tx(db);
    // Checked again here: another workstation may have stored the plate since the look-up
    // (or be storing it now: the plate's lock makes this one wait for it).
    lockCustomerPlate(db, r.plate);
    // Compared with upper() on both sides, so "ab12" is refused when "AB12" exists; this check
    // runs after the lock so it sees a record another workstation just committed.
    if (db.exists(QStringLiteral("SELECT 1 FROM 客户信息表 WHERE upper(车牌号码) = upper(?)"), {r.plate}))
        throw store::RuleError(kPlateExists, QStringLiteral("车牌号码"));
    // The department with the lowest 部门编号 is taken as head office and written as 建档部门.
    const QVariant headOffice = db.scalar(QStringLiteral("SELECT 部门名称 FROM 部门信息 ORDER BY 部门编号") + db.limitOne());
    QVariantList values{r.plate};
    values << writeValues(r, mileage, today) << headOffice.toString();
    // One placeholder per value: the plate, the 22 write columns and 建档部门 make 24, matching the
    // column list.
    db.execWrite(QStringLiteral("INSERT INTO 客户信息表 (车牌号码, %1, 建档部门) VALUES (%2)")
                     .arg(kWriteColumns.join(QStringLiteral(", ")),
                          QStringList(values.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                 values);
    // Day counts are added only after the row exists, so the new dates enter the reminder counts.
    store::addReminderDaysOf(db, r.plate);
    store::keepSearchKey(db, store::SearchKind::Customer, r.plate, r.name);
    store::writeJournal(db, QStringLiteral("建立客户档案,车牌号码:%1").arg(r.plate), who.name);
    // Commit comes last; a throw at any earlier step leaves the transaction uncommitted.
    tx.commit();
}

void modifyCustomer(store::Db &db, const CustomerRecord &r, const store::OperatorContext &who, const QDate &today)
{
    const int mileage = checkedMileage(r);
    QStringList sets;
    for (const QString &c : kWriteColumns)
        sets << c + QStringLiteral(" = ?");
    QVariantList values = writeValues(r, mileage, today);
    // The plate binds the WHERE, which matches exactly, so the caller must pass the plate as
    // stored.
    values << r.plate;
    store::Transaction tx(db);
    // The old dates' day counts must come out before the row changes; added back after the update,
    // they follow the new dates.
    store::takeReminderDaysOf(db, r.plate);
    // No row updated means the plate is gone, and the throw stops the transaction before commit.
    if (db.execWrite(QStringLiteral("UPDATE 客户信息表 SET %1 WHERE 车牌号码 = ?").arg(sets.join(QStringLiteral(", "))),
                     values) == 0)
        throw store::RuleError(kCustomerGone);
    store::addReminderDaysOf(db, r.plate);
    store::keepSearchKey(db, store::SearchKind::Customer, r.plate, r.name);
    store::writeJournal(db, QStringLiteral("修改客户信息,车牌号码:%1").arg(r.plate), who.name);
    tx.commit();
}

store::ListQuery customerList()
{
    return {QStringLiteral("SELECT %1 FROM 客户信息表 ORDER BY 车牌号码").arg(kListColumns), {}};
}

namespace {

// The list's titles where they differ from the column.
const QHash<QString, QString> kListTitles = {
    {QStringLiteral("客户姓名"), QStringLiteral("客户名称")}, {QStringLiteral("打腊时间"), QStringLiteral("季审时间")},
    {QStringLiteral("封釉时间"), QStringLiteral("二保时间")}, {QStringLiteral("二保时间"), QStringLiteral("其它提醒时间")},
    {QStringLiteral("冼车卡时间"), QStringLiteral("会员卡到期时间")}};

const QStringList kDateColumns = {
    QStringLiteral("年审时间"), QStringLiteral("购保险时间"), QStringLiteral("换机油时间"), QStringLiteral("打腊时间"),
    QStringLiteral("封釉时间"), QStringLiteral("二保时间"), QStringLiteral("冼车卡时间"), QStringLiteral("建档时间")};

QVariant cellDate(const QString &column, const QVariant &value)
{
    // NULL, a date-typed value and blank text all give a null date, which clears the column.
    if (value.isNull())
        return dateOrNull({});
    if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
        return dateOrNull(value.toDate());
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return dateOrNull({});
    // Tried in order. yyyyMMdd needs all eight digits; the separated forms accept one- or
    // two-digit months and days. Text that fits none of them is refused under the list's title for
    // the column.
    for (const QString &format : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy.M.d"),
                                  QStringLiteral("yyyyMMdd")}) {
        const QDate d = QDate::fromString(text, format);
        if (d.isValid())
            return d;
    }
    throw store::RuleError(QStringLiteral("%1不是正确的日期,请重新输入!").arg(kListTitles.value(column, column)),
                           kListTitles.value(column, column));
}

} // namespace

void updateCustomerCells(store::Db &db, const QString &plate, const QVariantMap &edited)
{
    // The allowed names come from the list's own column string, so only columns the list shows can
    // be edited.
    static const QStringList listColumns = kListColumns.split(QStringLiteral(", "));
    QStringList sets;
    QVariantList values;
    QStringList textColumns;
    QVariantList texts;
    for (auto it = edited.cbegin(); it != edited.cend(); ++it) {
        const QString &column = it.key();
        // Only the list's own columns, never the plate: the names go into the statement.
        if (!listColumns.contains(column) || column == QStringLiteral("车牌号码"))
            throw store::RuleError(QStringLiteral("%1不能在这里修改!").arg(kListTitles.value(column, column)));
        sets << column + QStringLiteral(" = ?");
        // Each value is converted by kind so the statement binds a date, an int or a text. Only
        // the texts are collected for the width check.
        if (kDateColumns.contains(column)) {
            values << cellDate(column, it.value());
        } else if (column == QStringLiteral("里程数")) {
            try {
                values << parseMileage(it.value().toString());
            } catch (const store::RuleError &e) {
                // Rethrown with the column as field, so the refusal points at the edited cell.
                throw store::RuleError(e.message(), column);
            }
        } else {
            values << it.value().toString();
            textColumns << column;
            texts << it.value().toString();
        }
    }
    // An empty edit writes nothing and opens no transaction.
    if (sets.isEmpty())
        return;
    // Widths are checked against the list's titles before the transaction opens.
    store::requireColumnWidths(kTable, textColumns, texts, kListTitles);
    values << plate;
    // The day counts are touched only when a reminder date is among the edited columns.
    const bool dates = std::any_of(edited.keyBegin(), edited.keyEnd(),
                                   [](const QString &c) { return store::reminderDateColumns().contains(c); });
    store::Transaction tx(db);
    if (dates)
        store::takeReminderDaysOf(db, plate);
    if (db.execWrite(QStringLiteral("UPDATE 客户信息表 SET %1 WHERE 车牌号码 = ?").arg(sets.join(QStringLiteral(", "))),
                     values) == 0)
        throw store::RuleError(kCustomerGone);
    if (dates)
        store::addReminderDaysOf(db, plate);
    // A new name rebuilds the search key. Without one, a changed phone or mobile only refreshes
    // the search text. Other edits leave search data alone.
    if (edited.contains(QStringLiteral("客户姓名")))
        store::keepSearchKey(db, store::SearchKind::Customer, plate, edited.value(QStringLiteral("客户姓名")).toString());
    else if (edited.contains(QStringLiteral("联系电话")) || edited.contains(QStringLiteral("手机号码")))
        store::refreshSearchText(db, store::SearchKind::Customer, plate);
    tx.commit();
}

void requireCustomerDeleteRight(const store::OperatorContext &who)
{
    if (!who.canDeleteOrModifyCompleted())
        throw store::RuleError(kCustomerDeleteRefused);
}

void deleteCustomer(store::Db &db, const QString &plate, const store::OperatorContext &who)
{
    // The right is checked before the transaction opens.
    requireCustomerDeleteRight(who);
    store::Transaction tx(db);
    // Counts are taken out first, while the row's dates can still be read.
    store::takeReminderDaysOf(db, plate);
    // A record gone already (deleted again after a reply that was lost, or by another
    // workstation) leaves no second journal entry.
    if (db.execWrite(QStringLiteral("DELETE FROM 客户信息表 WHERE 车牌号码 = ?"), {plate}) > 0) {
        store::dropSearchKey(db, store::SearchKind::Customer, plate);
        store::writeJournal(db, QStringLiteral("删除客户信息:%1").arg(plate), who.name);
    }
    // Committed even when nothing was deleted, which ends the transaction without an error.
    tx.commit();
}

store::ListQuery customerSearch(store::Db &db, const QString &text)
{
    const QString select = QStringLiteral("SELECT %1 FROM 客户信息表").arg(kListColumns);
    // An empty text lists every record, grouped by 建档部门.
    if (text.isEmpty())
        return {select + QStringLiteral(" ORDER BY 建档部门, 车牌号码"), {}};
    const QVariantList params{store::containsPattern(text)};
    const QStringList columns{QStringLiteral("客户姓名"), QStringLiteral("车牌号码"), QStringLiteral("车型")};
    store::ListQuery q;
    // Each column in turn becomes the result, and the loop stops at the first whose condition
    // finds a row. If none does, q stays the model query, which then lists nothing.
    for (const QString &column : columns) {
        q = {select + QStringLiteral(" WHERE ") + store::containsCondition(db, column)
                 + QStringLiteral(" ORDER BY 车牌号码"),
             params};
        if (db.exists(QStringLiteral("SELECT 1 FROM 客户信息表 WHERE ") + store::containsCondition(db, column), params))
            break;
    }
    return q;
}

store::ListQuery customerTyped(store::Db &db, const QString &text)
{
    // The list's columns of t (车牌号码 alone would be ambiguous beside the key's columns).
    return store::typedList(db, store::SearchKind::Customer, text, QStringLiteral("t.") + kListColumns);
}

const QList<ReminderKindInfo> &reminderKinds()
{
    // Listed in the enum's order, since reminderKind() indexes this list by the enum's value. The
    // column is where the date is stored, and the title can differ from it: the 季审 date sits in
    // 打腊时间. The last number is how many days ahead each kind looks.
    static const QList<ReminderKindInfo> kinds = {
        {ReminderKind::AnnualCheck, QStringLiteral("年审到期"), QStringLiteral("年审时间"), QStringLiteral("年审时间"), 15},
        {ReminderKind::Insurance, QStringLiteral("保险到期"), QStringLiteral("购保险时间"), QStringLiteral("购保险时间"), 7},
        {ReminderKind::OilChange, QStringLiteral("保养到期"), QStringLiteral("换机油时间"), QStringLiteral("换机油时间"), 7},
        {ReminderKind::QuarterCheck, QStringLiteral("季审到期"), QStringLiteral("打腊时间"), QStringLiteral("季审时间"), 15},
        {ReminderKind::SecondService, QStringLiteral("二保到期"), QStringLiteral("封釉时间"), QStringLiteral("二保时间"), 7},
        {ReminderKind::Other, QStringLiteral("其它提醒到期"), QStringLiteral("二保时间"), QStringLiteral("其它提醒时间"), 3},
        {ReminderKind::MemberCard, QStringLiteral("会员卡到期"), QStringLiteral("冼车卡时间"), QStringLiteral("会员卡到期时间"), 0},
    };
    return kinds;
}

const ReminderKindInfo &reminderKind(ReminderKind kind)
{
    return reminderKinds().at(static_cast<int>(kind));
}

namespace {
// The last date of a kind's list: today and its look-ahead.
QDate dueLimit(ReminderKind kind, const QDate &today)
{
    // Example: AnnualCheck looks 15 days ahead, so today plus 15 is the last date listed.
    // MemberCard's 0 lists only dates up to today.
    return today.addDays(reminderKind(kind).lookAheadDays);
}
} // namespace

store::ListQuery dueReminderQuery(store::Db &db, ReminderKind kind, const QDate &today)
{
    const QString c = reminderKind(kind).column;
    // An empty text left by older data would compare below every date on SQLite.
    const QString notEmpty = db.isSqlite() ? QStringLiteral(" AND %1 <> ''").arg(c) : QString();
    // The same kind column is used for the condition and the sort, so overdue and soon-due rows
    // come together, latest date first.
    return {QStringLiteral("SELECT 车牌号码, 客户姓名, 联系电话, 联系人, 手机号码, 车型, 单位, 年审时间, 购保险时间, "
                           "换机油时间, 打腊时间, 封釉时间, 二保时间, 冼车卡时间, 建档部门 FROM 客户信息表 "
                           "WHERE %1 <= ?%2 ORDER BY %1 DESC, 车牌号码")
                .arg(c, notEmpty),
            {dueLimit(kind, today)}};
}

store::ListQuery dueReminderCountQuery(ReminderKind kind, const QDate &today)
{
    return store::reminderDueCount(reminderKind(kind).column, dueLimit(kind, today));
}

} // namespace customers

namespace customers {

CustomerQuery customerQuery(store::Db &, CustomerQueryBy by, const QString &text, const QDate &from,
                            const QDate &to)
{
    const bool byName = by == CustomerQueryBy::Name;
    // The condition on a table's owner column (by name) or plate column (by plate).
    const auto who = [&](const QString &table, const QString &nameColumn) {
        return byName ? QStringLiteral("%1.%2 = ?").arg(table, nameColumn)
                      : store::plateMatches(table + QStringLiteral(".车牌号码"));
    };
    const QVariantList one{text};
    // The end date counts whole: a date stored with a time of day is still inside.
    const QVariantList dated{text, from, to.addDays(1)};
    CustomerQuery q;
    q.record = {QStringLiteral("SELECT * FROM 客户信息表 WHERE ") + who(QStringLiteral("客户信息表"), QStringLiteral("客户姓名"))
                    + QStringLiteral(" ORDER BY 车牌号码"),
                one};
    // Pages are appended in the order of kCustomerQueryPages, so a page's index picks its title.
    q.pages << store::ListQuery{QStringLiteral("SELECT * FROM 托修单主表 WHERE ") + who(QStringLiteral("托修单主表"), QStringLiteral("托修单位"))
                                    + QStringLiteral(" ORDER BY 接车时间 DESC, 托修单编号 DESC"),
                                one};
    q.pages << store::ListQuery{
        QStringLiteral("SELECT 托修单主表.车牌号码, 托修单主表.托修单位, 托修单主表.接车时间, 托修单子表.托修单编号, "
                       "托修单子表.维修项目, 托修单子表.工时费, 托修单子表.物品编号, 托修单子表.物品名称, 托修单子表.单位, "
                       "托修单子表.物品数量, 托修单子表.物品单价, 托修单子表.材料金额合计, 托修单子表.备注 "
                       "FROM 托修单子表 JOIN 托修单主表 ON 托修单子表.托修单编号 = 托修单主表.托修单编号 WHERE ")
            + who(QStringLiteral("托修单主表"), QStringLiteral("托修单位"))
            + QStringLiteral(" AND 托修单主表.接车时间 >= ? AND 托修单主表.接车时间 < ? "
                             "ORDER BY 托修单主表.接车时间 DESC, 托修单子表.托修单编号 DESC, 托修单子表.托修单明细编号"),
        dated};
    q.pages << store::ListQuery{QStringLiteral("SELECT * FROM 结算单主表 WHERE ") + who(QStringLiteral("结算单主表"), QStringLiteral("托修单位"))
                                    + QStringLiteral(" ORDER BY 完工时间 DESC, 结算单编号 DESC"),
                                one};
    // Sales to a customer name him, or his plate, as the receiving party.
    q.pages << store::ListQuery{
        QStringLiteral("SELECT 出库单主表.出库单编号, 出库单主表.出库日期, 出库单主表.领料部门, 出库单主表.付款标志, "
                       "出库单子表.物品名称, 出库单子表.物品规格, 出库单子表.物品单位, 出库单子表.物品数量, 出库单子表.金额合计 "
                       "FROM 出库单子表 JOIN 出库单主表 ON 出库单子表.出库单编号 = 出库单主表.出库单编号 WHERE ")
            + (byName ? QStringLiteral("出库单主表.领料部门 = ?") : store::plateMatches(QStringLiteral("出库单主表.领料部门")))
            + QStringLiteral(" AND 出库单主表.出库日期 >= ? AND 出库单主表.出库日期 < ? "
                             "ORDER BY 出库单主表.出库日期 DESC, 出库单子表.出库单明细编号"),
        dated};
    q.pages << store::ListQuery{
        QStringLiteral("SELECT * FROM 美容单主表 WHERE ")
            + (byName ? QStringLiteral("车牌号码 IN (SELECT 车牌号码 FROM 客户信息表 WHERE 客户姓名 = ?)")
                      : store::plateMatches(QStringLiteral("车牌号码")))
            + QStringLiteral(" ORDER BY 服务时间 DESC, 美容单编号 DESC"),
        one};
    q.pages << store::ListQuery{QStringLiteral("SELECT * FROM 洗车卡信息表 WHERE ") + who(QStringLiteral("洗车卡信息表"), QStringLiteral("客户名称"))
                                    + QStringLiteral(" ORDER BY 开卡日期 DESC, 流水号 DESC"),
                                one};
    return q;
}

} // namespace customers
