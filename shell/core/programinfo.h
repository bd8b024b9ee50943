#pragma once
// What the program tells about itself: `juncheng --version`, the about box, the error
// log's start line and the diagnostics the support person asks for.

#include "shell/core/settings.h"

#include <QString>
#include <QStringList>

namespace store { class Db; }

namespace shell {

// The program's version as the about box, `juncheng --version` and the package name it.
inline const QString kProgramVersion = QStringLiteral("6.01");

// Version, database backend, schema version (the connected database's when db is given,
// else the program's), where the database is, and the folder of the blank database and
// the user guide.
QStringList programFacts(const WorkstationSettings &settings, store::Db *db = nullptr);

// "复制诊断信息": the facts, the program's own schema version, the files and folders in use
// (settings file, database, backups, error log), the system, and the error log's last
// lines. No password: the settings file is named, not read out.
QString diagnosticReport(const WorkstationSettings &settings, store::Db *db = nullptr, int logLines = 40);

// Qt's own texts (standard buttons, the command line's help) in Chinese while the
// application lives.
void useChineseQtTexts();

} // namespace shell
