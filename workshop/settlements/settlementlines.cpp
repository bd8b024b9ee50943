/*
 * Extends the generic line model so that an accepted edit to 工时单价 or 工时 recomputes that row's 工时费
 * through applyLabourRate.
 */
#include "workshop/settlements/settlementlines.h"
#include "workshop/notelinefields.h"
#include "workshop/settlements/settlements.h"

namespace workshop {

SettlementLineModel::SettlementLineModel(QObject *parent) : shell::LineModel(noteLineFields(true), parent) {}

bool SettlementLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!shell::LineModel::setData(index, value, role))
        return false;
    // Edits to any other column, and edits the base model refuses, never touch 工时费.
    const QString field = fields().value(index.column()).name;
    if (field != QStringLiteral("工时单价") && field != QStringLiteral("工时"))
        return true;
    NoteLine line = NoteLine::fromMap(this->line(index.row()));
    // If either value is missing, 工时费 is left as it stands. For example, rate 45 and hours 2.5
    // write 112.5.
    if (line.labourRate && line.hours) {
        applyLabourRate(line);
        shell::LineModel::setData(this->index(index.row(), fieldIndex(QStringLiteral("工时费"))), *line.labourFee, role);
    }
    return true;
}

} // namespace workshop
