/*
 * Clicks a form's "格式导出" with the file opener replaced by one that only records the path, then
 * reads that workbook back and keeps its first row's texts.
 */
#include "tests/support/importtemplate.h"

#include "shell/common/gridexport.h"
#include "tests/support/ui/uidriver.h"

namespace importtest {

ExportedTemplate exportTemplate(QDialog *form)
{
    ExportedTemplate t;
    shell::setFileOpener([&t](const QString &path) {
        t.path = path;
        return true;
    });
    const bool clicked = testsupport::ui::click(form, QStringLiteral("格式导出"));
    // Put back before any early return.
    shell::setFileOpener({});
    if (!clicked || t.path.isEmpty())
        return {};
    t.read = shell::readWorkbook(t.path);
    if (!t.read.rows.isEmpty())
        for (const shell::WorkbookCell &c : t.read.rows[0].cells)
            t.titles.append(c.text);
    return t;
}

} // namespace importtest
