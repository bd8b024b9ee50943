#include "shell/aboutform.h"
#include "shell/common/database.h"
#include "store/schema.h"

#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

QStringList programFacts(const WorkstationSettings &settings, store::Db *db)
{
    const store::ConnectionSettings &c = db ? db->settings() : settings.connection;
    const bool sqlite = c.backend == store::Backend::Sqlite;
    int schema = store::Schema::version;
    if (db) {
        try {
            schema = store::storedSchemaVersion(*db);
        } catch (const store::DbError &) {
            // The program's own version stands in when the server does not answer.
        }
    }
    return {QStringLiteral("骏程汽车维修管理系统 %1版").arg(kProgramVersion),
            QStringLiteral("数据库: %1").arg(sqlite ? QStringLiteral("SQLite (本机)") : QStringLiteral("PostgreSQL (服务器)")),
            QStringLiteral("数据库结构版本: %1").arg(schema),
            QStringLiteral("数据库位置: %1").arg(sqlite ? c.sqliteFile : c.describe()),
            QStringLiteral("程序数据: %1").arg(QFileInfo(findDataFile(QStringLiteral("Data.BAK"))).absolutePath())};
}

TAbortSoftForm::TAbortSoftForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于软件"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *v = new QVBoxLayout(this);
    auto *logo = new QLabel(this);
    logo->setAlignment(Qt::AlignCenter);
    const QIcon icon = QIcon::fromTheme(QStringLiteral("juncheng"));   // the installed program's icon
    if (!icon.isNull()) {
        logo->setPixmap(icon.pixmap(64, 64));
    } else {
        logo->setText(QStringLiteral("🚗"));
        logo->setStyleSheet(QStringLiteral("font-size: 48px;"));
    }
    auto *product = new QLabel(QStringLiteral("骏程汽车维修管理系统 "), this);
    product->setAlignment(Qt::AlignCenter);
    product->setStyleSheet(QStringLiteral("font-size: 20px; color: #c00000;"));
    auto *version = new QLabel(QStringLiteral("%1版").arg(kProgramVersion), this);
    version->setAlignment(Qt::AlignCenter);
    QStringList facts = programFacts(loadSettings(), hasDatabase() ? &database() : nullptr);
    facts.removeFirst();   // the name and version stand above
    auto *factsLabel = new QLabel(facts.join(QLatin1Char('\n')), this);
    factsLabel->setObjectName(QStringLiteral("facts"));
    auto *notice = new QLabel(QStringLiteral("本软件受著作权法保护。未经许可，不得复制、修改或传播本软件的全部或部分内容。"), this);
    notice->setWordWrap(true);
    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(logo);
    v->addWidget(product);
    v->addWidget(version);
    v->addWidget(factsLabel);
    v->addWidget(notice);
    v->addWidget(exit, 0, Qt::AlignCenter);
    // As wide as the database's path needs; the notice wraps.
    setMinimumWidth(360);
    setFixedSize(sizeHint());
}

void TAbortSoftForm::mousePressEvent(QMouseEvent *)
{
    accept();
}

} // namespace shell
