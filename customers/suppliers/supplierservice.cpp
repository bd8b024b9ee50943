/*
 * Stores and reads suppliers in 供销商信息表, with column names and widths taken from the schema on
 * first use. Reads turn each record into a field map and then a Supplier; writes turn a Supplier
 * back into values in column order, trimmed and width-checked by boundValues. Each addition,
 * update or deletion runs in one store::Transaction together with its search key and journal
 * entry. Numbering is split between nextSupplierCode, which scans the table, and
 * supplierCodeAfter, which only formats.
 */
#include "customers/suppliers/supplierservice.h"
#include "store/searchkeys.h"
#include "store/journal.h"
#include "store/likepattern.h"
#include "store/ruleerror.h"
#include "store/schema.h"

namespace customers {

using store::Db;

namespace {

// Codes are padded to this many characters; a number that needs more gets no code.
constexpr int kCodeWidth = 6;

QStringList columnNames()
{
    QStringList names;
    for (const SupplierColumn &c : supplierColumns())
        names << c.name;
    return names;
}

// Fields are read by name, so the record's column order does not matter.
Supplier fromRecord(const QSqlRecord &r)
{
    QVariantMap values;
    for (int i = 0; i < r.count(); ++i)
        values.insert(r.fieldName(i), r.value(i));
    return Supplier::fromMap(values);
}

// The values in column order; a text too wide for its column is refused, naming it.
QVariantList boundValues(const Supplier &s)
{
    const QVariantMap values = s.toMap();
    QVariantList bound;
    for (const SupplierColumn &c : supplierColumns())
        bound << values.value(c.name).toString().trimmed();
    store::requireColumnWidths(QStringLiteral("供销商信息表"), columnNames(), bound);
    return bound;
}

bool codeTaken(Db &db, const QString &code)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 供销商信息表 WHERE 供销商编号 = ?"), {code});
}

} // namespace

QVariantMap Supplier::toMap() const
{
    return {{QStringLiteral("供销商编号"), code},   {QStringLiteral("供销商名称"), name},
            {QStringLiteral("供销商类型"), type},   {QStringLiteral("联系人"), contact},
            {QStringLiteral("职务"), position},     {QStringLiteral("联系电话"), phone},
            {QStringLiteral("传真号码"), fax},      {QStringLiteral("手机号码"), mobile},
            {QStringLiteral("收款全称"), payee},    {QStringLiteral("开户行"), bank},
            {QStringLiteral("帐号"), account},      {QStringLiteral("联系地址"), address},
            {QStringLiteral("电子邮箱"), email}};
}

Supplier Supplier::fromMap(const QVariantMap &v)
{
    // A missing key yields an empty string, so a map lacking some columns gives empty fields.
    auto text = [&](const char *name) { return v.value(QString::fromUtf8(name)).toString(); };
    Supplier s;
    s.code = text("供销商编号").trimmed();
    s.name = text("供销商名称");
    s.type = text("供销商类型");
    s.contact = text("联系人");
    s.position = text("职务");
    s.phone = text("联系电话");
    s.fax = text("传真号码");
    s.mobile = text("手机号码");
    s.payee = text("收款全称");
    s.bank = text("开户行");
    s.account = text("帐号");
    s.address = text("联系地址");
    s.email = text("电子邮箱");
    return s;
}

const QList<SupplierColumn> &supplierColumns()
{
    // Every column of the table is text; names and widths come from the schema.
    static const QList<SupplierColumn> columns = [] {
        QList<SupplierColumn> list;
        for (const store::Column &c : store::Schema::instance().table(QStringLiteral("供销商信息表"))->columns)
            list.append({c.name, c.width});
        return list;
    }();
    return columns;
}

QString supplierCodeAfter(const QString &highestCode)
{
    bool ok = false;
    // A blank highest code and one that is not a number both count as 0, so numbering starts again
    // at 100001.
    const qint64 highest = highestCode.trimmed().isEmpty() ? 0 : highestCode.trimmed().toLongLong(&ok);
    const qint64 n = (ok ? highest : 0) + 1;
    QString code = QString::number(n);
    // Short numbers take the leading digits of 100000 as padding, which equals adding 100000: n =
    // 42 gives "1000" + "42" = "100042", n = 1 gives "100001"; a six-digit n such as 100002 is
    // kept as it is.
    if (code.size() < kCodeWidth)
        code = QStringLiteral("100000").left(kCodeWidth - code.size()) + code;
    // n = 1000000 has seven digits, so the result is empty and nextSupplierCode refuses.
    return code.size() > kCodeWidth ? QString() : code;
}

QString nextSupplierCode(Db &db)
{
    // The highest code by value: codes of other widths ("000123") still count by their
    // number, and a stray non-digit code cannot stop the numbering.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 供销商编号 FROM 供销商信息表"));
    qint64 highest = 0;
    QString highestText;
    while (q.next()) {
        const QString code = q.value(0).toString().trimmed();
        bool ok = false;
        const qint64 n = code.toLongLong(&ok);
        // Only non-negative whole numbers compete; the first one found is taken even when it is 0,
        // and later ones replace it only when larger. For "000123" then "100005" the highest is
        // 100005, and its text is passed on.
        if (ok && n >= 0 && (highestText.isEmpty() || n > highest)) {
            highest = n;
            highestText = code;
        }
    }
    const QString code = supplierCodeAfter(highestText);
    if (code.isEmpty())
        throw store::RuleError(QStringLiteral("供销商编号已经用完,不能再新增供销商!"));
    return code;
}

QList<Supplier> suppliers(Db &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM 供销商信息表 ORDER BY 供销商编号").arg(columnNames().join(u", ")));
    QList<Supplier> list;
    while (q.next())
        list << fromRecord(q.record());
    return list;
}

std::optional<Supplier> supplierByCode(Db &db, const QString &code)
{
    const auto r = db.one(QStringLiteral("SELECT %1 FROM 供销商信息表 WHERE 供销商编号 = ?").arg(columnNames().join(u", ")),
                          {code.trimmed()});
    if (!r)
        return std::nullopt;
    return fromRecord(*r);
}

bool supplierNameExists(Db &db, const QString &name, const QString &exceptCode)
{
    // The name is trimmed and passed through store::gbkTruncate with 100, so the test uses that
    // cut form of the name.
    const QString stored = store::gbkTruncate(name.trimmed(), 100);
    // A blank exceptCode checks every row; otherwise the supplier with that code is left out, so a
    // supplier does not clash with its own name.
    if (exceptCode.trimmed().isEmpty())
        return db.exists(QStringLiteral("SELECT 1 FROM 供销商信息表 WHERE 供销商名称 = ?"), {stored});
    return db.exists(QStringLiteral("SELECT 1 FROM 供销商信息表 WHERE 供销商名称 = ? AND 供销商编号 <> ?"),
                     {stored, exceptCode.trimmed()});
}

QString addSupplier(Db &db, const Supplier &supplier, const QString &operatorName)
{
    Supplier s = supplier;
    s.name = s.name.trimmed();
    if (s.name.isEmpty())
        throw store::RuleError(kSupplierNameRequired, QStringLiteral("供销商名称"));

    store::Transaction tx(db);
    // Two workstations adding suppliers at once queue here: the second then finds the
    // first one's name and code.
    db.lockKey(QStringLiteral("供销商信息表"));
    if (supplierNameExists(db, s.name))
        throw store::RuleError(kSupplierNameTaken, QStringLiteral("供销商名称"));
    // A proposed code is kept only when free; a blank or taken one is replaced by the next code,
    // computed under the same lock.
    if (s.code.isEmpty() || codeTaken(db, s.code))
        s.code = nextSupplierCode(db);
    const QStringList names = columnNames();
    // One '?' per schema column, bound in the order boundValues produces the values.
    db.execWrite(QStringLiteral("INSERT INTO 供销商信息表 (%1) VALUES (%2)")
                     .arg(names.join(u", "), QStringList(names.size(), QStringLiteral("?")).join(u",")),
                 boundValues(s));
    store::keepSearchKey(db, store::SearchKind::Supplier, s.code.trimmed(), s.name);
    store::writeJournal(db, QStringLiteral("新增供应商信息:%1").arg(s.name), operatorName);
    // A RuleError thrown anywhere above leaves commit unreached.
    tx.commit();
    return s.code;
}

void updateSuppliers(Db &db, const QList<Supplier> &changed, const QString &operatorName)
{
    // Every name is checked before the transaction opens, so one empty name refuses the whole
    // batch before anything is written.
    for (const Supplier &s : changed)
        if (s.name.trimmed().isEmpty())
            throw store::RuleError(kSupplierNameRequired, QStringLiteral("供销商名称"));

    QStringList assignments;
    // The first schema column is taken as the key: it is left out of SET, and its value, dropped
    // by mid(1), is appended last for the WHERE.
    for (const QString &name : columnNames().mid(1))
        assignments << name + QStringLiteral(" = ?");
    const QString sql = QStringLiteral("UPDATE 供销商信息表 SET %1 WHERE 供销商编号 = ?").arg(assignments.join(u", "));

    store::Transaction tx(db);
    for (const Supplier &s : changed) {
        QVariantList values = boundValues(s).mid(1);
        values << s.code.trimmed();
        db.execWrite(sql, values);
        store::keepSearchKey(db, store::SearchKind::Supplier, s.code.trimmed(), s.name.trimmed());
        store::writeJournal(db, QStringLiteral("修改供应商信息:%1").arg(s.name.trimmed()), operatorName);
    }
    tx.commit();
}

void checkMayDeleteSupplier(const store::OperatorContext &who)
{
    store::requireDeleteRight(who, kSupplierDeleteRefused);
}

void deleteSupplier(Db &db, const QString &code, const store::OperatorContext &who)
{
    // The right is checked before the transaction opens, so a refused operator causes no database
    // work.
    checkMayDeleteSupplier(who);
    store::Transaction tx(db);
    // The name is read before the row is deleted so the journal entry can name it.
    const QString name = db.scalar(QStringLiteral("SELECT 供销商名称 FROM 供销商信息表 WHERE 供销商编号 = ?"),
                                   {code.trimmed()}).toString();
    store::writeJournal(db, QStringLiteral("删除供销商信息:%1").arg(name), who.name);
    db.execWrite(QStringLiteral("DELETE FROM 供销商信息表 WHERE 供销商编号 = ?"), {code.trimmed()});
    store::dropSearchKey(db, store::SearchKind::Supplier, code.trimmed());
    tx.commit();
}

store::ListQuery supplierTyped(Db &db, const QString &text)
{
    return store::typedList(db, store::SearchKind::Supplier, text, QStringLiteral("t.*"));
}

store::ListQuery supplierListQuery(Db &db, const QString &search)
{
    const QString text = search.trimmed();
    // A blank or all-space search lists every supplier with no WHERE clause.
    if (text.isEmpty())
        return {QStringLiteral("SELECT * FROM 供销商信息表 ORDER BY 供销商编号"), {}};
    // Only the condition text comes from containsCondition; the user's text is bound as a
    // parameter through containsPattern.
    return {QStringLiteral("SELECT * FROM 供销商信息表 WHERE %1 ORDER BY 供销商编号")
                .arg(store::containsCondition(db, QStringLiteral("供销商名称"))),
            {store::containsPattern(text)}};
}

} // namespace customers
