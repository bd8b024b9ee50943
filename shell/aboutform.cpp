/*
 * Builds the about dialog and the third-party notices form. The notices form reads its text from
 * the program's Qt resources and shows it read-only, unwrapped, in a FunctionForm body. The about
 * dialog stacks a logo, the name, the version, the facts from programFacts (given the open
 * database when there is one) and the licence texts. Below them is a row of three buttons: copy
 * the diagnostic report, open the notices form modally, or accept.
 */
#include "shell/aboutform.h"
#include "shell/common/database.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

QString thirdPartyNotices()
{
    QFile file(QStringLiteral(":/juncheng/third-party-notices.txt"));
    // A resource that cannot be opened gives an empty string, and the form then shows empty text
    // rather than an error.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TThirdPartyNoticesForm::TThirdPartyNoticesForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("第三方软件声明"))
{
    resize(640, 520);
    auto *layout = new QVBoxLayout(body());
    auto *text = new QPlainTextEdit(thirdPartyNotices(), body());
    text->setObjectName(QStringLiteral("notices"));
    text->setReadOnly(true);
    // Without wrapping, the notices keep their own line layout and long lines scroll sideways.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setAccessibleName(title());
    layout->addWidget(text);
    addExitButton(QStringLiteral("按下本按钮将退出!"));
}

TAbortSoftForm::TAbortSoftForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于软件"));
    // CustomizeWindowHint with only the title hint asks for a titled frame without the default
    // window buttons, so the dialog closes through 退出 or a click.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The dialog is not deleted on close, so its lifetime stays with whoever created it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *v = new QVBoxLayout(this);
    auto *logo = new QLabel(this);
    logo->setAlignment(Qt::AlignCenter);
    const QIcon icon = QIcon::fromTheme(QStringLiteral("juncheng"));   // the installed program's icon
    if (!icon.isNull()) {
        logo->setPixmap(icon.pixmap(64, 64));
    } else {
        // When the theme has no such icon, the logo falls back to a large emoji.
        logo->setText(QStringLiteral("🚗"));
        logo->setStyleSheet(QStringLiteral("font-size: 48px;"));
    }
    auto *product = new QLabel(QStringLiteral("骏程汽车维修管理系统 "), this);
    product->setAlignment(Qt::AlignCenter);
    product->setStyleSheet(QStringLiteral("font-size: 20px; color: #c00000;"));
    auto *version = new QLabel(QStringLiteral("%1版").arg(kProgramVersion), this);
    version->setAlignment(Qt::AlignCenter);
    // When no database is connected, a null pointer is passed, and programFacts gets only the
    // settings.
    QStringList facts = programFacts(loadSettings(), hasDatabase() ? &database() : nullptr);
    facts.removeFirst();   // the name and version stand above
    auto *factsLabel = new QLabel(facts.join(QLatin1Char('\n')), this);
    factsLabel->setObjectName(QStringLiteral("facts"));
    auto *notice = new QLabel(QStringLiteral("本软件受著作权法保护。未经许可，不得复制、修改或传播本软件的全部或部分内容。"), this);
    notice->setWordWrap(true);
    auto *libraries = new QLabel(QStringLiteral("本软件使用了 Qt (LGPL-3)、ICU、libsodium (ISC)、zlib、FreeXL (LGPL-2.1+)、"
                                                "libpq (PostgreSQL) 等第三方软件, 它们的许可证见“第三方软件声明”。"),
                                 this);
    libraries->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    auto *copy = new QPushButton(QStringLiteral("复制诊断信息"), this);
    connect(copy, &QPushButton::clicked, this, &TAbortSoftForm::copyDiagnostics);
    auto *notices = new QPushButton(QStringLiteral("第三方软件声明"), this);
    connect(notices, &QPushButton::clicked, this, [this] { runModal(new TThirdPartyNoticesForm(this)); });
    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addStretch();
    for (QPushButton *b : {copy, notices, exit})
        buttons->addWidget(b);
    buttons->addStretch();
    v->addWidget(logo);
    v->addWidget(product);
    v->addWidget(version);
    v->addWidget(factsLabel);
    v->addWidget(notice);
    v->addWidget(libraries);
    v->addLayout(buttons);
    // As wide as the database's path needs; the notice wraps.
    setMinimumWidth(360);
    // Fixing the size to what the finished layout asks for keeps the user from resizing the
    // dialog.
    setFixedSize(sizeHint());
}

void TAbortSoftForm::mousePressEvent(QMouseEvent *)
{
    // A press on the dialog that no child button takes accepts the dialog, the same as 退出.
    accept();
}

void TAbortSoftForm::copyDiagnostics()
{
    // The settings and the connection are read at click time, so the report describes the current
    // state.
    QGuiApplication::clipboard()->setText(diagnosticReport(loadSettings(), hasDatabase() ? &database() : nullptr));
    Messages::info(this, QStringLiteral("诊断信息已复制到剪贴板, 可以粘贴到邮件或聊天窗口中发给技术支持。"), windowTitle());
}

} // namespace shell
