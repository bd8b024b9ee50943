#include "customers/cards/forms/cardtickets.h"
#include "customers/cards/cardservice.h"
#include "customers/servicenotes/servicenotes.h"

#include "print/forms/preview.h"
#include "print/layouts/servicetickets.h"
#include "shell/common/database.h"
#include "shell/common/messages.h"
#include "shell/common/servicecall.h"

namespace customers {

void previewCardTicket(QWidget *parent, int cardId)
{
    QVariantMap row;
    if (!shell::callService(parent, [&] { row = cardRow(shell::database(), cardId); }))
        return;
    print::showPreview(
        print::withNoteNumber(print::TPrintMeiyongCardForm::build(row, {}), row.value(QStringLiteral("洗车卡号")).toString()),
        parent);
}

void previewNoteTicket(QWidget *parent, const QString &number)
{
    QVariantMap row;
    if (!shell::callService(parent, [&] { row = serviceNoteRow(shell::database(), number); }))
        return;
    print::showPreview(print::withNoteNumber(print::TPrintMeiyongForm::build(row, {}), number), parent);
}

bool printNoteTicket(QWidget *parent, const QString &number)
{
    QVariantMap row;
    if (!shell::callService(parent, [&] { row = serviceNoteRow(shell::database(), number); }))
        return false;
    QString error;
    if (print::printToDefaultPrinter(print::withNoteNumber(print::TPrintMeiyongForm::build(row, {}), number), &error))
        return true;
    shell::Messages::warning(parent, QStringLiteral("小票打印失败,洗车单已经保存:") + error);
    return false;
}

} // namespace customers
