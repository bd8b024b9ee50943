#pragma once
// Sheet rows of the goods import (the cells come from tests/support/sheetcells.h).

#include "stock/goodsimport/goodsimportservice.h"
#include "tests/support/sheetcells.h"

namespace importtest {

// The title row the template holds.
inline WorkbookRow titles()
{
    QList<WorkbookCell> cells;
    for (const QString &t : stock::goodsImportTitles())
        cells.append(text(t));
    return {1, cells};
}

// A good row: name, specs, unit, quantity, cost, upper and lower limit, barcode.
inline WorkbookRow goods(int number, const QString &name, double quantity = 2, double cost = 10,
                         const QString &barcode = {})
{
    return {number, {text(name), text(QStringLiteral("4L")), text(QStringLiteral("桶")), importtest::number(quantity),
                     importtest::number(cost), importtest::number(100), importtest::number(1), text(barcode)}};
}

} // namespace importtest
