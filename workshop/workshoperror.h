#pragma once
// A refusal of a workshop rule: a store::RuleError whose field is the label of the box
// at fault (so a form can put the focus there).

#include "store/ruleerror.h"

namespace workshop {

class WorkshopError : public store::RuleError {
public:
    explicit WorkshopError(const QString &message, const QString &box = {}, const QString &messageCaption = {})
        : RuleError(message, box, messageCaption) {}
    const QString &box() const { return field(); }
};

// store::requireColumnWidths, refusing with a WorkshopError as the workshop forms expect.
inline void requireColumnWidths(const QString &table, const QStringList &columns, const QVariantList &values,
                                const QHash<QString, QString> &labels = {})
{
    try {
        store::requireColumnWidths(table, columns, values, labels);
    } catch (const WorkshopError &) {
        throw;
    } catch (const store::RuleError &e) {
        throw WorkshopError(e.message(), e.field());
    }
}

} // namespace workshop
