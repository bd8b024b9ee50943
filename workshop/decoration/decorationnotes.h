#pragma once
// Decoration notes (装簧单主表 with its lines in 装簧单子表, shown to users as 装璜单): no
// form creates or changes them; the display and the printed note read what the tables hold.

#include "print/pagemodel.h"
#include "store/db.h"

#include <QList>
#include <QVariantMap>

namespace workshop {

struct DecorationNote {
    QVariantMap header;            // 装簧单主表 by column name (empty: no such note)
    QList<QVariantMap> lines;      // 装簧单子表 by column name
    bool paid = false;             // 付款标志
    bool isFound() const { return !header.isEmpty(); }
};

DecorationNote loadDecorationNote(store::Db &db, const QString &number);

// What the printed note reads: the header, the department's 部门地址, 部门电话 and
// 部门传真, "总计" (store::Money: the materials and the labour fees, to the cent) and
// "未付款" (true while the note is unpaid).
QVariantMap decorationPrintValues(store::Db &db, const DecorationNote &note);
// The printed note (TPrintForm5), numbered; no pages when there is no such note.
print::PageModel decorationNotePages(store::Db &db, const QString &number);

} // namespace workshop
