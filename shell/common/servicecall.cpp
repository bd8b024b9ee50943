#include "shell/common/servicecall.h"
#include "shell/common/messages.h"
#include "store/db.h"
#include "store/ruleerror.h"

#include <QLabel>
#include <QWidget>

namespace shell {

namespace {
QString plainLabel(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QStringLiteral("：")) || text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}
} // namespace

QWidget *boxByLabel(QWidget *root, const QString &text)
{
    if (!root || text.isEmpty())
        return nullptr;
    const QString wanted = plainLabel(text);
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->buddy() && plainLabel(l->text()) == wanted)
            return l->buddy();
    return nullptr;
}

bool callService(QWidget *form, const std::function<void()> &call, const ServiceCallOptions &options)
{
    try {
        call();
        return true;
    } catch (const store::RuleError &e) {
        Messages::show(form, MessageBoxText{options.ruleIcon, e.message(), {}, QMessageBox::Ok, QMessageBox::Ok});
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
