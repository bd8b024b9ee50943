#pragma once
// The one way a form is run modally. Every function form deletes itself when it closes, so
// it is made with new and handed over here; the pointer is dead once runModal returns.
// A form is never a stack variable or held by a smart pointer (closing it would delete it
// a second time).
//
//   auto *chooser = new TListDeptForm(this);
//   chooser->setCallerTag("收费查询");
//   shell::runModal(chooser);

#include <QDialog>
#include <utility>

namespace shell {

// Shows the form modally until it closes and returns its result (QDialog::Accepted or
// Rejected). The form is deleted when it closes; a form deleted while it runs (its owner
// closing, say) counts as rejected.
int runModal(QDialog *form);

// Makes the form on the heap and runs it.
template <class Form, class... Args> int runModal(Args &&...args)
{
    return runModal(new Form(std::forward<Args>(args)...));
}

} // namespace shell
