#include "shell/common/servicecall.h"
#include "shell/common/messages.h"
#include "store/db.h"
#include "store/ruleerror.h"

#include <QWidget>
#include <new>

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
    } catch (const std::bad_alloc &) {
        // Memory ran out (a crafted file read in the call, say): what the call gathered is
        // gone with its stack, and the program goes on.
        Messages::error(form, QStringLiteral("内存不足,操作没有完成!请关闭其他程序后再试。"));
    }
    return false;
}

} // namespace shell
