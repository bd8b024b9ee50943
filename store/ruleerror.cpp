/*
 * Checks texts against their GBK byte widths and refuses the first one too wide with a RuleError
 * naming its box; requireColumnWidths takes each width from the schema.
 */
#include "store/ruleerror.h"
#include "store/db.h"
#include "store/schema.h"

namespace store {

void requireGbkWidth(const QString &text, int bytes, const QString &label)
{
    if (gbkWidth(text) > bytes)
        throw RuleError(tooWideMessage(label, bytes), label);
}

void requireColumnWidths(const QString &table, const QStringList &columns, const QVariantList &values,
                         const QHash<QString, QString> &labels)
{
    const Table *t = Schema::instance().table(table);
    // Pairs stop at the shorter list. An unknown table or column throws std::logic_error from
    // textWidth, and non-text columns or non-QString values are skipped.
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i) {
        const Column *c = t ? t->column(columns[i]) : nullptr;
        if (!c) {
            textWidth(table, columns[i]);   // throws: the schema has no such column
            continue;
        }
        if (c->type != ColumnType::Text || values[i].metaType().id() != QMetaType::QString)
            continue;
        requireGbkWidth(values[i].toString(), c->width, labels.value(columns[i], columns[i]));
    }
}

} // namespace store
