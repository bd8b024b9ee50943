/*
 * Reads and writes the customer record of a plate for repair orders and settlements. Every look-up
 * goes through storedPlate(), so a plate typed in any letter case resolves to the key actually
 * stored, and every write uses that stored key. createOrRefreshFromNote takes the plate's lock
 * before it decides between insert and update, so saves of the same new plate from two
 * workstations run one after the other. setNextServiceDate wraps its date change in the reminder
 * day-count updates, so the due counts move from the old date to the new one.
 */
#include "customers/customerrecords.h"
#include "store/searchkeys.h"
#include "store/reminderdays.h"
#include "customers/customerservice.h"
#include "store/ruleerror.h"

namespace customers {

std::optional<VehicleOwner> findByPlate(store::Db &db, const QString &plate)
{
    // Found as every look-up finds a plate (without case), read by its stored key.
    const auto stored = storedPlate(db, plate);
    // No stored plate matches in any letter case, so the caller gets no record rather than an
    // empty one.
    if (!stored)
        return std::nullopt;
    const auto row = db.one(QStringLiteral(
        "SELECT 车牌号码, 车型, 颜色, 车架码, 机头码, 里程数, 客户姓名, 单位, 联系人, 联系电话, 手机号码, 地址, 邮编, 传真 "
        "FROM 客户信息表 WHERE 车牌号码 = ?"), {*stored});
    if (!row)
        return std::nullopt;
    VehicleOwner v;
    v.plate = row->value(0).toString();
    v.model = row->value(1).toString();
    v.colour = row->value(2).toString();
    v.vin = row->value(3).toString();
    v.engineNo = row->value(4).toString();
    // A null or non-numeric 里程数 converts to 0 here.
    v.mileage = row->value(5).toInt();
    v.owner = row->value(6).toString();
    v.company = row->value(7).toString();
    v.contact = row->value(8).toString();
    v.phone = row->value(9).toString();
    v.mobile = row->value(10).toString();
    v.address = row->value(11).toString();
    v.postcode = row->value(12).toString();
    v.fax = row->value(13).toString();
    return v;
}

void lockCustomerPlate(store::Db &db, const QString &plate)
{
    // Trimming and upper-casing make " ab12" and "AB12" take the same lock, matching the
    // case-blind look-up that follows it.
    db.lockKey(QStringLiteral("客户车牌:") + plate.trimmed().toUpper());
}

RecordWrite createOrRefreshFromNote(store::Db &db, const VehicleOwner &n, NoteKind kind,
                                    const QString &department, const QDate &today)
{
    // Named as the note forms label them.
    store::requireColumnWidths(
        QStringLiteral("客户信息表"),
        {QStringLiteral("车牌号码"), QStringLiteral("车型"), QStringLiteral("颜色"), QStringLiteral("车架码"),
         QStringLiteral("机头码"), QStringLiteral("客户姓名"), QStringLiteral("联系人"), QStringLiteral("联系电话"),
         QStringLiteral("手机号码"), QStringLiteral("地址"), QStringLiteral("邮编"), QStringLiteral("传真"),
         QStringLiteral("建档部门")},
        {n.plate, n.model, n.colour, n.vin, n.engineNo, n.owner, n.contact, n.phone, n.mobile, n.address, n.postcode,
         n.fax, department},
        {{QStringLiteral("车架码"), QStringLiteral("VIN码")}, {QStringLiteral("机头码"), QStringLiteral("发动机码")},
         {QStringLiteral("客户姓名"), QStringLiteral("车主")}, {QStringLiteral("手机号码"), QStringLiteral("手机")}});
    // Two workstations adding the same plate queue here; the second then finds the first's record.
    lockCustomerPlate(db, n.plate);
    // Looked up only after the lock is held, so a record committed by a workstation that held the
    // lock first is found and refreshed instead of inserted twice.
    const auto stored = storedPlate(db, n.plate);
    if (!stored) {
        // Both 单位 and 客户姓名 receive the note's owner; 建档时间 and 建档部门 are set only here, on creation.
        db.execLater(QStringLiteral(
            "INSERT INTO 客户信息表 (车牌号码, 车型, 颜色, 车架码, 机头码, 里程数, 单位, 客户姓名, 联系人, 联系电话, "
            "手机号码, 地址, 邮编, 传真, 建档时间, 建档部门) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {n.plate, n.model, n.colour, n.vin, n.engineNo, n.mileage, n.owner, n.owner, n.contact, n.phone,
             n.mobile, n.address, n.postcode, n.fax, today, department});
        // The search key is filed under the plate as the note typed it, which is also the key just
        // inserted.
        store::keepSearchKey(db, store::SearchKind::Customer, n.plate, n.owner);
        return RecordWrite::Created;
    }
    QString sql = QStringLiteral(
        "UPDATE 客户信息表 SET 联系人 = ?, 手机号码 = ?, 车型 = ?, 颜色 = ?, 里程数 = ?, 车架码 = ?, 机头码 = ?, "
        "单位 = ?, 联系电话 = ?, 传真 = ?, 地址 = ?, 邮编 = ?");
    QVariantList params{n.contact, n.mobile, n.model, n.colour, n.mileage, n.vin, n.engineNo,
                        n.owner, n.phone, n.fax, n.address, n.postcode};
    // Only a settlement overwrites 客户姓名; a repair order keeps the name on file but still rewrites
    // 单位 with its owner.
    if (kind == NoteKind::Settlement) {
        sql += QStringLiteral(", 客户姓名 = ?");
        params << n.owner;
    }
    sql += QStringLiteral(" WHERE 车牌号码 = ?");
    // The stored key, not the note's spelling, so a plate typed in another case updates the
    // existing row.
    params << *stored;
    db.execLater(sql, params);
    // A settlement's new name needs its search key rebuilt; a repair order changes only texts such
    // as the phones, so the stored search text is refreshed.
    if (kind == NoteKind::Settlement)
        store::keepSearchKey(db, store::SearchKind::Customer, *stored, n.owner);
    else
        store::refreshSearchText(db, store::SearchKind::Customer, *stored);   // the phones
    return RecordWrite::Refreshed;
}

void setNextServiceDate(store::Db &db, const QString &plate, const QDate &date)
{
    // A plate without a record is skipped with no error. The old date's day counts are taken out
    // before the update and the new date's added after it, so the counts follow the change.
    if (const auto stored = storedPlate(db, plate)) {
        store::takeReminderDaysOf(db, *stored);
        db.execLater(QStringLiteral("UPDATE 客户信息表 SET 换机油时间 = ? WHERE 车牌号码 = ?"), {date, *stored});
        store::addReminderDaysOf(db, *stored);
    }
}

} // namespace customers
