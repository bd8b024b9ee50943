// juncheng-shots: renders the login form, the main window with its home page (今日营业) and
// with the first section of a demo database, and the charts of the reports, into PNG
// files for the README; with a second folder, also the forms the user guide shows (run
// under xvfb-run by scripts/screenshots.sh).
#include "app/chartshots.h"
#include "app/guideshots.h"
#include "app/demodata.h"
#include "app/registerforms.h"
#include "shell/common/database.h"
#include "shell/common/operatorcontext.h"
#include "shell/loginform.h"
#include "shell/core/loginservice.h"
#include "shell/mainwindow.h"
#include "store/blankdb.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    const QString guide = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(out);
    if (!guide.isEmpty())
        QDir().mkpath(guide);
    app::registerAllForms();
    QTemporaryDir dir;
    shell::WorkstationSettings settings;
    settings.connection.sqliteFile = dir.filePath(QStringLiteral("demo.db"));
    settings.backupFolder = dir.filePath(QStringLiteral("bk"));
    store::Db db(settings.connection, store::OpenMode::Create);
    store::createBlankDatabase(db);
    app::loadDemoData(db);
    shell::setDatabase(&db);

    shell::TMainForm window(settings);
    window.show();
    auto *login = new shell::TLoginForm(&window);   // owned by the window; deletes itself on close
    login->show();
    login->codeBox()->setText(QStringLiteral("000000"));
    login->departmentBox()->setText(QStringLiteral("骏程汽车维修中心"));
    app.processEvents();
    QTimer::singleShot(300, [&] {
        login->grab().save(out + QStringLiteral("/login.png"));
        login->hide();
        shell::OperatorRecord who;
        shell::logIn(db, QStringLiteral("000000"), store::kInitialPassword, QStringLiteral("骏程汽车维修中心"), &who);
        shell::OperatorContext op = shell::currentOperator();
        op.code = who.code;
        op.name = who.name;
        op.category = who.category;
        op.department = who.department;
        shell::setCurrentOperator(op);
        window.showOperator();
        window.setBanner(shell::bannerText(shell::readHeadOffice(db), window.bannerText()));
        QTimer::singleShot(300, [&] {
            window.grab().save(out + QStringLiteral("/todaypage.png"));   // no section open yet
            window.showSection(QStringLiteral("业务录入"));
            QTimer::singleShot(300, [&] {
                window.grab().save(out + QStringLiteral("/mainwindow.png"));
                window.showSection({});
                app::shootCharts(&window, out);
                if (!guide.isEmpty())
                    app::shootGuideForms(&window, guide);
                shell::setDatabase(nullptr);
                app.exit(0);
            });
        });
    });
    return app.exec();
}
