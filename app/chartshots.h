#pragma once
// The chart tabs of the report forms and of the today page, and the previewer of one
// chart, rendered into PNG files for the user guide (juncheng-shots).

#include <QString>

class QWidget;

namespace app {

// `window` is the main window with its home page, logged in over the demo database.
void shootCharts(QWidget *window, const QString &folder);

} // namespace app
