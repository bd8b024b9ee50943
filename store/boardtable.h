#pragma once
// The workshop board's own table: the column each repair order stands in (workshop/board.h).

#include <QString>

namespace store {

inline const QString kWorkshopBoardStates = QStringLiteral("维修看板状态表");

} // namespace store
