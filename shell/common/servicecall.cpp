#include "shell/common/servicecall.h"
#include "shell/common/messages.h"
#include "store/db.h"
#include "store/ruleerror.h"

#include <QWidget>

namespace shell {

bool callService(QWidget *form, const std::function<void()> &call, const ServiceCallOptions &options)
{
    try {
        call();
        return true;
    } catch (const store::RuleError &e) {
        Messages::show(form, MessageBoxText{options.ruleIcon, e.message(), {}, QMessageBox::Ok, QMessageBox::NoButton});
        if (QWidget *box = boxByLabel(form, e.field()); box && box->isEnabled())
            box->setFocus(Qt::OtherFocusReason);
        if (options.onRefusal)
            options.onRefusal(e);
    } catch (const store::DbError &e) {
        Messages::error(form, e.message());
    }
    return false;
}

} // namespace shell
