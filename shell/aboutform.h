#pragma once
#include "shell/core/settings.h"

#include <QDialog>
#include <QStringList>

namespace store { class Db; }

namespace shell {

// The program's version as the about box, `juncheng --version` and the package name it.
inline const QString kProgramVersion = QStringLiteral("6.01");

// What the about box and `juncheng --version` tell: version, database backend, schema
// version (the connected database's when db is given, else the program's), where the
// database is, and the folder of the blank database and the user guide.
QStringList programFacts(const WorkstationSettings &settings, store::Db *db = nullptr);

// "关于软件": closes on "退出" or a click anywhere on its body. It names the connected
// database when there is one.
class TAbortSoftForm : public QDialog {
    Q_OBJECT
public:
    explicit TAbortSoftForm(QWidget *parent = nullptr);
protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace shell
