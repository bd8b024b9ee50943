// Opening the main forms as the main window opens them: the operator's right to the command
// checked, the form made and shown (its lists' first screens, its choosers' look-ups, the
// settings it reads), then closed. On a branch's long link this is what a clerk waits for at
// every opening; the relay's round trips say where it goes. No floor: a form's opening is
// the form's own statements.

#include "app/registerforms.h"
#include "bench/cases.h"
#include "shell/common/database.h"
#include "shell/common/formregistry.h"
#include "shell/common/layoutstore.h"
#include "shell/common/operatorcontext.h"
#include "shell/core/commandtable.h"
#include "shell/core/loginservice.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QTemporaryDir>
#include <memory>

namespace bench {

std::vector<Case> formCases(BenchEnv &env)
{
    static const bool registered = [] {
        app::registerAllForms();
        return true;
    }();
    (void)registered;
    // Window layouts kept by the forms go to a folder of the bench's own.
    static QTemporaryDir layouts;
    shell::LayoutStore::setFile(layouts.filePath(QStringLiteral("窗口布局.ini")));

    const auto category = env.db.scalar(QStringLiteral("SELECT 操作员类别 FROM 操作员信息表 WHERE 操作员代号 = ?"),
                                        {env.operatorCode}).toString();
    const auto prefix = env.db.scalar(QStringLiteral("SELECT 车牌字头 FROM 部门信息 WHERE 部门编号 = ?"),
                                      {QStringLiteral("0000")}).toString();
    const shell::OperatorContext who{env.operatorCode, env.operatorName, category, env.branchName, prefix};

    std::vector<Case> cases;
    const struct {
        const char *name;
        const char *caption;
    } forms[] = {{"open_repair_order_form", "托修单录入"},  {"open_settlement_form", "结算单录入"},
                 {"open_stock_in_form", "物品入库"},        {"open_customer_query", "客户信息查询"},
                 {"open_count_note_form", "单据统计"},      {"open_pending_form", "待收费录入"}};
    for (const auto &f : forms) {
        const QString caption = QString::fromUtf8(f.caption);
        const shell::Command *command = shell::findCommand(caption);
        Case c;
        c.name = QString::fromUtf8(f.name);
        c.label = QStringLiteral("%1 opens (right checked, shown, closed)").arg(caption);
        c.kind = CaseKind::Query;
        c.reps = qMax(10, env.reps / 4);
        if (!command || !shell::hasForm(shell::commandFormKey(*command))) {
            c.todo = QStringLiteral("no form for the command %1").arg(caption);
            cases.push_back(c);
            continue;
        }
        c.program.prepare = [&env, who] {
            shell::setDatabase(&env.db);
            shell::setCurrentOperator(who);
        };
        c.program.run = [&env, command] {
            if (!command->function.isEmpty() && !shell::isGranted(env.db, env.operatorCode, command->function))
                throw store::DbError(QStringLiteral("the bench operator has no right to %1").arg(command->function));
            QDialog *form = shell::createCommandForm(*command, nullptr);
            form->show();
            QCoreApplication::processEvents();   // what the form does once shown
            delete form;   // closed without a question (an entry form asks before it leaves)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        cases.push_back(c);
    }
    return cases;
}

} // namespace bench
