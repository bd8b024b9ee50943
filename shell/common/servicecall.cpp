#include "shell/common/servicecall.h"
#include "shell/common/messages.h"
#include "store/db.h"
#include "store/ruleerror.h"

#include <QWidget>

namespace shell {

namespace {
void focusBox(QWidget *form, const QString &label)
{
    if (QWidget *box = boxByLabel(form, label); box && box->isEnabled())
        box->setFocus(Qt::OtherFocusReason);
}
} // namespace

bool callService(QWidget *form, const std::function<void()> &call, const ServiceCallOptions &options)
{
    try {
        call();
        return true;
    } catch (const store::RuleError &e) {
        Messages::show(form, MessageBoxText{options.ruleIcon, e.message(), e.messageCaption(), QMessageBox::Ok,
                                            QMessageBox::Ok});
        if (options.focusField)
            focusBox(form, e.field());
        if (options.onRefusal)
            options.onRefusal(e);
    } catch (const store::DbError &e) {
        Messages::error(form, e.message());
        if (options.focusField)
            focusBox(form, e.field());
    }
    return false;
}

} // namespace shell
