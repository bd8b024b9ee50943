/*
 * Reads a decoration note from 装簧单主表 and 装簧单子表 into maps keyed by column name, then turns it into
 * the values and pages of the printed note. loadDecorationNote fills the note.
 * decorationPrintValues adds the department's contact columns, the total and the unpaid flag to
 * it. decorationNotePages runs both steps and numbers the pages. A number with no header row
 * yields an empty note, and its lines are never queried.
 */
#include "workshop/decoration/decorationnotes.h"

#include "print/layouts/decorationnote.h"

#include <QSqlRecord>

namespace workshop {

namespace {
// Copies every column of the record under its field name, so callers read values by column name
// rather than by position.
QVariantMap toMap(const QSqlRecord &r)
{
    QVariantMap out;
    for (int i = 0; i < r.count(); ++i)
        out.insert(r.fieldName(i), r.value(i));
    return out;
}
} // namespace

DecorationNote loadDecorationNote(store::Db &db, const QString &number)
{
    DecorationNote note;
    auto header = db.one(QStringLiteral("SELECT * FROM 装簧单主表 WHERE 装簧单编号 = ?"), {number});
    // No header row: the note keeps an empty header (isFound is false) and paid stays false.
    if (!header)
        return note;
    note.header = toMap(*header);
    note.paid = store::toBool(note.header.value(QStringLiteral("付款标志")));
    // The lines have no key of their own: they are shown in the order they were stored.
    QSqlQuery lines = db.exec(QStringLiteral("SELECT * FROM 装簧单子表 WHERE 装簧单编号 = ?"), {number});
    while (lines.next())
        note.lines << toMap(lines.record());
    return note;
}

QVariantMap decorationPrintValues(store::Db &db, const DecorationNote &note)
{
    QVariantMap values = note.header;
    const QString department = note.header.value(QStringLiteral("服务部门")).toString();
    // A department with no row in 部门信息 leaves the three contact values out of the map instead of
    // inserting empty ones.
    if (auto d = db.one(QStringLiteral("SELECT 部门地址, 部门电话, 部门传真 FROM 部门信息 WHERE 部门名称 = ?"), {department})) {
        values.insert(QStringLiteral("部门地址"), d->value(0));
        values.insert(QStringLiteral("部门电话"), d->value(1));
        values.insert(QStringLiteral("部门传真"), d->value(2));
    }
    values.insert(QStringLiteral("总计"), print::decorationTotal(note.lines).toVariant());
    // The inverse of 付款标志 as read in loadDecorationNote, so a note whose flag is missing or false
    // prints as unpaid.
    values.insert(QStringLiteral("未付款"), !note.paid);
    return values;
}

print::PageModel decorationNotePages(store::Db &db, const QString &number)
{
    const DecorationNote note = loadDecorationNote(db, number);
    return print::withNoteNumber(print::TPrintForm5::build(decorationPrintValues(db, note), note.lines), number);
}

} // namespace workshop
