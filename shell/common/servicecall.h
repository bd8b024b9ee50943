#pragma once
// How a form calls a service: the one place where a refusal and a database failure become
// what the user sees.
//
//   if (!shell::callService(this, [&] { service.save(note); }))
//       return;                              // the message was shown; the form stays as it was
//
// A store::RuleError shows its message (with the icon the form gives: the documented boxes are
// information or warning boxes, and the refusal's own caption if it has one) and puts the focus
// back on the box its field names (the box whose label reads the field). A store::DbError shows
// the server's message in an error box, and focuses the box of the column it names (a text too
// wide for its column).

#include "shell/common/labels.h"

#include <QMessageBox>
#include <functional>

class QWidget;

namespace store { class RuleError; }

namespace shell {

struct ServiceCallOptions {
    QMessageBox::Icon ruleIcon = QMessageBox::Warning;
    // Runs after a refusal's message, e.g. to focus a grid cell the field names.
    std::function<void(const store::RuleError &)> onRefusal;
    // False: the focus stays where it is (a check run on leaving a box lets the clerk leave).
    bool focusField = true;
};

// True when call returned normally.
bool callService(QWidget *form, const std::function<void()> &call, const ServiceCallOptions &options = {});

} // namespace shell
