/*
 * Renders a fixed list of forms into PNG files for the user guide, each opened through its command
 * as the menu would open it. Each form is shown and given a few event rounds. When marked, its
 * query is run before the widget is grabbed, and the form is then deleted. A message-box hook
 * stays installed for the whole run and is removed at the end. The paths of the files actually
 * saved are returned.
 */
#include "app/guideshots.h"
#include "shell/common/formregistry.h"
#include "shell/common/messages.h"
#include "shell/common/queryform.h"
#include "shell/core/commandtable.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>

namespace app {

namespace {

// Five passes of event processing let pending events, such as the show and its layout, run before
// the next step. It is a fixed count, not a wait for any condition.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

} // namespace

QStringList shootGuideForms(QWidget *window, const QString &folder)
{
    // A form that asks or warns while it opens must not stop the pictures: the question is
    // answered with its default button and written to the log.
    shell::Messages::setTestHook([](const shell::MessageBoxText &box) {
        qInfo().noquote() << "guide shots: message" << box.text;
        return box.defaultButton != QMessageBox::NoButton ? box.defaultButton : QMessageBox::Ok;
    });
    const struct {
        const char *function;
        const char *file;
        bool query;     // run the form's query first, so the grid shows rows
    } forms[] = {
        {"托修单录入", "repairorder.png", false},   {"结算单录入", "settlement.png", false},
        {"其它服务收费", "servicenote.png", false},  {"会员卡开卡", "opencard.png", false},
        {"待收费录入", "collect.png", true},         {"收费日结", "dailyclose.png", false},
        {"收费月报表", "monthclose.png", true},      {"单据统计", "notestatistics.png", true},
        {"物品入库", "stockin.png", false},          {"仓库盘点", "stocktake.png", false},
        {"物品价格调整", "priceadjust.png", false},  {"仓库数据导入", "goodsimport.png", false},
        {"客户信息录入", "customer.png", false},     {"客户资料导入", "customerimport.png", false},
        {"客户到期提醒", "reminders.png", false},
        {"在修车辆看板", "board.png", false},        {"系统设置", "settings.png", false},
        {"用户管理", "operators.png", false},
    };
    QStringList written;
    for (const auto &f : forms) {
        // A missing command or a form that is not created is logged, and that picture is skipped.
        const shell::Command *command = shell::findCommand(QString::fromUtf8(f.function));
        QDialog *form = command ? shell::createCommandForm(*command, window) : nullptr;
        if (!form) {
            qWarning().noquote() << "guide shots: no form for" << QString::fromUtf8(f.function);
            continue;
        }
        // With delete-on-close off, the explicit delete below is the only one.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        settle();
        // The query runs only for forms flagged for it that are QueryForms; other forms ignore the
        // flag.
        if (auto *query = qobject_cast<shell::QueryForm *>(form); query && f.query)
            query->runQuery();
        settle();
        const QString path = folder + QLatin1Char('/') + QString::fromUtf8(f.file);
        // A failed save is left out of the returned list without a warning.
        if (form->grab().save(path))
            written << path;
        form->hide();
        delete form;
        settle();
    }
    // The default message-box behaviour comes back once all forms are done.
    shell::Messages::setTestHook({});
    return written;
}

} // namespace app
