#pragma once
// The template an import form's "格式导出" writes, caught on its way to the file opener and
// read back, for the import forms' tests.

#include "shell/core/workbook.h"

#include <QDialog>
#include <QString>
#include <QStringList>

namespace importtest {

struct ExportedTemplate {
    QString path;                 // empty when the button did not write one
    shell::WorkbookRead read;
    QStringList titles;           // the first row's texts
};

ExportedTemplate exportTemplate(QDialog *form);

} // namespace importtest
