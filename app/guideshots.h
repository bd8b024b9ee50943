#pragma once
// The forms the user guide shows (Help/images), each opened by its command over the demo
// database and rendered into a PNG (juncheng-shots), so the pictures can be taken again
// whenever a form changes.

#include <QString>
#include <QStringList>

class QWidget;

namespace app {

// `window` is the main window, logged in over the demo database. Returns the files written.
QStringList shootGuideForms(QWidget *window, const QString &folder);

} // namespace app
