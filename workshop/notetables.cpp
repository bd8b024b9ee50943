/*
 * Holds the SQL side of both kinds of note. A NoteTables value names the header table, the line
 * table and the key of a repair order or a settlement, and every statement here is built from
 * those names. beginNote reserves a number and inserts a bare header row. A save runs
 * guardNoteSave inside its transaction, then writes the lines, the header and the journal entry.
 * abandonNote removes a reserved note that was never saved. readNoteLines and the vehicle helpers
 * map rows back into NoteLine and NoteVehicle values.
 */
#include "workshop/notetables.h"
#include "workshop/workshoperror.h"
#include "store/journal.h"
#include "store/reservednotes.h"
#include "store/rowinsert.h"

#include <algorithm>

namespace workshop {

namespace {

// The line columns after the key; 工时单价 only where the lines carry it.
QStringList lineColumns(const NoteTables &t)
{
    QStringList columns{QStringLiteral("维修项目")};
    // This order is the SELECT order that readNoteLines reads by index and the INSERT order that
    // writeNoteLines fills, so both functions depend on it.
    if (t.labourRate)
        columns << QStringLiteral("工时单价");
    columns << QStringLiteral("工时") << QStringLiteral("工时费") << QStringLiteral("物品编号")
            << QStringLiteral("物品名称") << QStringLiteral("单位") << QStringLiteral("物品成本价")
            << QStringLiteral("物品单价") << QStringLiteral("物品数量") << QStringLiteral("材料总成本")
            << QStringLiteral("材料金额合计") << QStringLiteral("备注");
    return columns;
}

QVariant orNull(const std::optional<double> &v)
{
    // A number that is absent is bound as a typed null double instead of 0, so an empty box reads
    // back as none through numberOrNone.
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

std::optional<double> numberOrNone(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// The labels of the entry forms' boxes whose columns are named otherwise.
const QHash<QString, QString> &boxLabels()
{
    // Maps header column names to the box labels that requireColumnWidths reports when a text is
    // too wide.
    static const QHash<QString, QString> labels{
        {QStringLiteral("托修单位"), QStringLiteral("车主")},
        {QStringLiteral("发动机号"), QStringLiteral("发动机码")},
        {QStringLiteral("联系手机"), QStringLiteral("手机")},
        {QStringLiteral("客户名"), QStringLiteral("客户签名")},
        {QStringLiteral("托修单编号"), QStringLiteral("对应托修单号")},
    };
    return labels;
}

} // namespace

const NoteTables &repairOrderTables()
{
    static const NoteTables t{QStringLiteral("托修单"), QStringLiteral("托修单主表"), QStringLiteral("托修单子表"),
                              QStringLiteral("托修单编号"), QStringLiteral("托修单明细编号"),
                              store::CounterKind::RepairOrder, false, QStringLiteral("完成标志"),
                              QStringLiteral("该托修单已经完成，只有经理或管理员才能修改!")};
    return t;
}

const NoteTables &settlementTables()
{
    // Only settlements carry 工时单价 on their lines, and for them the payment flag 付款标志 plays the
    // role of the completed flag.
    static const NoteTables t{QStringLiteral("结算单"), QStringLiteral("结算单主表"), QStringLiteral("结算单子表"),
                              QStringLiteral("结算单编号"), QStringLiteral("结算单明细编号"),
                              store::CounterKind::Settlement, true, QStringLiteral("付款标志"),
                              QStringLiteral("该结算单已经付款，只有经理或管理员才能修改!")};
    return t;
}

QString beginNote(store::Db &db, const NoteTables &t, const QString &department)
{
    // The department is resolved before the transaction starts, so an unknown department (an empty
    // code) stops the call before any number is reserved.
    const QString code = store::departmentCodeByName(db, department);
    if (code.isEmpty())
        throw WorkshopError(
            QStringLiteral("没有找到部门\"%1\",无法生成%2号,请检查部门信息!").arg(department, t.noun));
    // The reservation and the header insert are committed together; if either one throws, the
    // commit is never reached.
    store::Transaction tx(db);
    const store::ReservedNumber reserved = store::reserveNumber(db, t.counter, code);
    db.execWrite(QStringLiteral("INSERT INTO %1 (%2, 服务部门) VALUES (?, ?)").arg(t.header, t.key),
                 {reserved.number, department});
    tx.commit();
    return reserved.number;
}

void abandonNote(store::Db &db, const NoteTables &t, const QString &number)
{
    // An empty number means that nothing was reserved, so there is nothing to delete.
    if (number.isEmpty())
        return;
    store::Transaction tx(db);
    // The header row is locked before its state is checked; a note that reached Saved in the
    // meantime is kept, and the function returns without committing.
    if (store::lockNoteHeader(db, t.header, number) == store::NoteState::Saved)
        return;
    // The lines are deleted first, then the header, both by the note's number.
    db.execWrite(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.lines, t.key), {number});
    db.execWrite(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.header, t.key), {number});
    tx.commit();
}

bool guardNoteSave(store::Db &db, const NoteTables &t, const QString &number, SaveMode mode,
                   const store::OperatorContext &who)
{
    // A new note must find its reserved header still unsaved. Missing returns false, so that
    // writeNoteHeader inserts the row again.
    if (mode == SaveMode::New) {
        const store::NoteState state = store::lockNoteHeader(db, t.header, number);
        if (state == store::NoteState::Saved)
            throw WorkshopError(QStringLiteral("该%1已经保存,不能重复保存!").arg(t.noun));
        return state != store::NoteState::Missing;
    }
    // A modification reads the completed flag with the database's row-lock suffix added, so the
    // row stays held for the rest of the save's transaction.
    const auto row = db.one(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4").arg(t.completedFlag, t.header, t.key, db.forUpdate()),
                            {number});
    // A set flag refuses the save only to an operator without the right to change completed notes.
    // A missing row is not refused here; it is reported as not there.
    if (row && store::toBool(row->value(0)) && !who.canDeleteOrModifyCompleted())
        throw WorkshopError(t.completedRefusal);
    return row.has_value();
}

QList<NoteLine> readNoteLines(store::Db &db, const NoteTables &t, const QString &number)
{
    QList<NoteLine> lines;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                              .arg(lineColumns(t).join(QStringLiteral(", ")), t.lines, t.key, t.lineOrder),
                          {number});
    // With a labour rate, value(1) is 工时单价 and each later column moves by one: 工时 becomes value(2)
    // instead of value(1).
    const int shift = t.labourRate ? 1 : 0;   // the columns after 工时单价 move by one
    while (q.next()) {
        NoteLine l;
        l.item = q.value(0).toString();
        if (t.labourRate)
            l.labourRate = numberOrNone(q.value(1));
        l.hours = numberOrNone(q.value(1 + shift));
        l.labourFee = numberOrNone(q.value(2 + shift));
        l.goodsCode = q.value(3 + shift).toString();
        l.goodsName = q.value(4 + shift).toString();
        l.unit = q.value(5 + shift).toString();
        l.unitCost = numberOrNone(q.value(6 + shift));
        l.unitPrice = numberOrNone(q.value(7 + shift));
        l.quantity = numberOrNone(q.value(8 + shift));
        // 备注 comes last in lineColumns, after the two stored totals at 9 and 10 (plus shift).
        // Those totals are not read back into the line.
        l.remark = q.value(11 + shift).toString();
        lines.append(l);
    }
    return lines;
}

int writeNoteLines(store::Db &db, const NoteTables &t, const QString &number, const QList<NoteLine> &lines)
{
    const QStringList texts{QStringLiteral("维修项目"), QStringLiteral("物品编号"), QStringLiteral("物品名称"),
                            QStringLiteral("单位"), QStringLiteral("备注")};
    // Every width is checked before anything is written, so a text that is too wide refuses the
    // save before any line is deleted.
    for (const NoteLine &l : lines)
        if (!l.isBlank())
            requireColumnWidths(t.lines, texts, {l.item, l.goodsCode, l.goodsName, l.unit, l.remark});
    // The note's existing lines are removed first, so the insert below replaces them instead of
    // adding to them.
    db.execLater(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.lines, t.key), {number});
    // One multi-row statement for the lines: on PostgreSQL each statement is a round trip.
    const QStringList columns = QStringList{t.key} + lineColumns(t);
    QList<QVariantList> rows;
    for (const NoteLine &l : lines) {
        // Blank lines are neither stored nor counted, so the returned count can be smaller than
        // lines.size().
        if (l.isBlank())
            continue;
        QVariantList values{number, l.item};
        if (t.labourRate)
            values << orNull(l.labourRate);
        // The two totals come from NoteLine's materialCost and materialAmount, in lineColumns
        // order: 材料总成本 before 材料金额合计.
        values << orNull(l.hours) << orNull(l.labourFee) << l.goodsCode << l.goodsName << l.unit << orNull(l.unitCost)
               << orNull(l.unitPrice) << orNull(l.quantity) << l.materialCost() << l.materialAmount() << l.remark;
        rows.append(values);
    }
    const int stored = store::insertRows(db, t.lines, columns, rows);
    return stored;
}

void writeNoteHeader(store::Db &db, const NoteTables &t, const QString &number, SaveMode mode, const HeaderWrite &w,
                     bool headerThere)
{
    // The widths of all values, the insert-only ones included, are checked before any statement is
    // sent; boxLabels names the offending box.
    requireColumnWidths(t.header, w.columns + w.insertOnlyColumns, w.values + w.insertOnlyValues, boxLabels());
    QStringList assignments;
    for (const QString &c : w.columns)
        assignments << c + QStringLiteral(" = ?");
    // Zero flags are written as literals, so params carry only the column values followed by the
    // key.
    for (const QString &flag : w.zeroFlags)
        assignments << flag + QStringLiteral(" = 0");
    QVariantList params = w.values;
    params << number;
    const QString missing = QStringLiteral("没有找到%1%2,该%1可能已经被删除!").arg(t.noun, number);
    // Since guardNoteSave holds this row, the update is expected to change exactly one row;
    // otherwise the save fails with the missing-note message.
    if (headerThere) {
        db.execLaterExpecting(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                  .arg(t.header, assignments.join(QStringLiteral(", ")), t.key),
                              params, 1, missing);
        return;
    }
    // Without the lock the update runs at once, and any changed row ends the write.
    if (db.execWrite(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                         .arg(t.header, assignments.join(QStringLiteral(", ")), t.key),
                     params) > 0)
        return;
    // A modification never recreates a note that was deleted.
    if (mode == SaveMode::Modify)
        throw WorkshopError(missing);
    // The reserved header row is gone (removed from elsewhere).
    const QStringList columns = w.columns + w.insertOnlyColumns + QStringList{t.key};
    // There is one placeholder for each column and the key, then a literal 0 for each flag. For
    // example, 2 columns, 1 insert-only column and 1 flag give "?,?,?,?,0", matching columns +
    // zeroFlags.
    QStringList values(columns.size(), QStringLiteral("?"));
    values += QStringList(w.zeroFlags.size(), QStringLiteral("0"));
    params = w.values + w.insertOnlyValues;
    params << number;
    db.execWrite(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(t.header, (columns + w.zeroFlags).join(QStringLiteral(", ")),
                          values.join(QStringLiteral(","))),
                 params);
}

QStringList vehicleColumns()
{
    return {QStringLiteral("车牌号码"), QStringLiteral("车型"), QStringLiteral("颜色"), QStringLiteral("VIN码"),
            QStringLiteral("发动机号"), QStringLiteral("接车里程"), QStringLiteral("托修单位"), QStringLiteral("联系人"),
            QStringLiteral("联系电话"), QStringLiteral("联系手机"), QStringLiteral("地址"), QStringLiteral("邮编"),
            QStringLiteral("传真")};
}

QVariantList vehicleValues(const NoteVehicle &v)
{
    return {v.plate, v.model, v.colour, v.vin, v.engineNo, v.mileage, v.owner,
            v.contact, v.phone, v.mobile, v.address, v.postcode, v.fax};
}

void readVehicle(NoteVehicle &v, const QSqlRecord &row)
{
    const auto text = [&](const char *column) { return row.value(QString::fromUtf8(column)).toString(); };
    v.plate = text("车牌号码");
    v.model = text("车型");
    v.colour = text("颜色");
    v.vin = text("VIN码");
    v.engineNo = text("发动机号");
    // 接车里程 is the only number among the vehicle columns; a NULL or non-numeric value reads as 0.
    v.mileage = row.value(QStringLiteral("接车里程")).toInt();
    v.owner = text("托修单位");
    v.contact = text("联系人");
    v.phone = text("联系电话");
    v.mobile = text("联系手机");
    v.address = text("地址");
    v.postcode = text("邮编");
    v.fax = text("传真");
}

customers::VehicleOwner vehicleOwnerOf(const NoteVehicle &n)
{
    customers::VehicleOwner v;
    v.plate = n.plate;
    v.model = n.model;
    v.colour = n.colour;
    v.vin = n.vin;
    v.engineNo = n.engineNo;
    v.mileage = n.mileage;
    v.owner = n.owner;
    // The note's owner fills both the owner and the company of the customer record.
    v.company = n.owner;
    v.contact = n.contact;
    v.phone = n.phone;
    v.mobile = n.mobile;
    v.address = n.address;
    v.postcode = n.postcode;
    v.fax = n.fax;
    return v;
}

void checkNote(const NoteVehicle &v, const QDate &received, const QDate &finish, const QString &finishBox,
               const QList<NoteLine> &lines)
{
    if (v.plate.trimmed().isEmpty())
        throw WorkshopError(QStringLiteral("请输入车牌号码,以便以后进行查询与分析!"), QStringLiteral("车牌号码"));
    // The date order is checked only when both dates are set; a note with a date left unset passes
    // this check.
    if (received.isValid() && finish.isValid() && finish < received)
        throw WorkshopError(QStringLiteral("完工时间不正确,接车时间不能大于完工时间"), finishBox);
    // all_of is also true for an empty list, so a note without lines is refused in the same way as
    // one with only blank lines.
    if (std::all_of(lines.begin(), lines.end(), [](const NoteLine &l) { return l.isBlank(); }))
        throw WorkshopError(QStringLiteral("请双击表格选择维修项目和材料,再进行保存!"));
}

void writeNoteJournal(store::Db &db, const NoteTables &t, SaveMode mode, const QString &number, const QString &who)
{
    // For example, saving a new settlement 000000000012 is journaled as 新增结算单:000000000012.
    store::writeJournal(db, (mode == SaveMode::New ? QStringLiteral("新增") : QStringLiteral("修改")) + t.noun
                                + QLatin1Char(':') + number,
                        who);
}

QVariant dateOrNull(const QDate &d)
{
    // An invalid date is bound as a typed null date instead of an empty value.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

} // namespace workshop
