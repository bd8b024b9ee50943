/*
 * Fills the generic import form with customer texts and columns, and plugs the customer checks and
 * save into its steps. The base form reads the workbook and passes its rows to checkSheet, which
 * replaces the model's rows with the preview of every row. checkSavable and saveRows then work on
 * those same model rows, so the save sees exactly what the preview shows. The preview grid and the
 * template get separate column lists: only the grid has the row number, problem and warning
 * columns.
 */
#include "customers/forms/importmemberform.h"

#include "shell/common/database.h"
#include "shell/common/operatorcontext.h"

#include <QDate>
#include <QLabel>
#include <QVBoxLayout>

namespace customers {

namespace {

shell::ImportTexts customerImportTexts()
{
    shell::ImportTexts t;
    t.subject = QStringLiteral("客户资料");
    t.importHint = QStringLiteral("按下本按钮将从Excel或CSV文件导入客户资料!");
    t.saveHint = QStringLiteral("按下本按钮将保存导入的客户资料!");
    t.templateHint = QStringLiteral("按下本按钮将导出导入文件的格式!");
    t.closeHint = QStringLiteral("按下本按钮将退出客户资料导入!");
    t.gridName = QStringLiteral("导入的客户");
    t.gridHint = QStringLiteral("请校对导入的客户资料,有问题的行不会保存,有提醒的行照样保存!");
    t.templateName = QStringLiteral("客户资料导入模板");
    t.fileDialogTitle = QStringLiteral("客户资料导入");
    t.loaded = QStringLiteral("数据已经导入内存中, 请先校对客户资料是否正确, 若正确请按保存资料即可完成!");
    t.savedStatus = QStringLiteral("客户资料保存成功,共导入%1个客户档案。");
    t.templateError = QStringLiteral("错误，请确认已经安装EXCEL2000以上程序!");
    // Texts a spreadsheet would otherwise turn into figures (a phone's leading 0).
    t.templateTextFields = {QStringLiteral("车牌号码"), QStringLiteral("联系电话"), QStringLiteral("手机"),
                            QStringLiteral("VIN码"), QStringLiteral("发动机号")};
    return t;
}

// Gives the grid model one column of a row by its index into the row's values; an index past them
// gives an empty QVariant, shown as an empty cell.
QVariant customerImportValue(const CustomerImportRow &r, int field)
{
    return r.values.value(field);
}

} // namespace

TImportMemberForm::TImportMemberForm(QWidget *parent)
    : ImportForm(parent, QStringLiteral("客户资料导入"), customerImportTexts())
{
    resize(900, 560);
    auto *layout = new QVBoxLayout(body());
    auto *note = new QLabel(QStringLiteral("按\"格式导出\"得到导入文件的格式,每行一辆车;车牌号码和客户名称必填,"
                                           "日期写成2026-03-05、2026/3/5或20260305。"),
                            body());
    note->setWordWrap(true);
    layout->addWidget(note);

    // One title list drives both column lists: the grid gets 行号, 问题, then each title, with 提醒
    // after the owner, so it has titles.size() + 3 columns while the template has titles.size().
    const QStringList titles = customerImportTitles();
    m_model = new shell::ImportRowsOf<CustomerImportRow>(titles, customerImportValue, this);
    QList<shell::GridColumn> columns{{QStringLiteral("行号"), QStringLiteral("表中行号")}};
    shell::GridColumn problem{QStringLiteral("问题")};
    problem.width = 300;
    columns.append(problem);
    QList<shell::GridColumn> templateColumns;
    for (int i = 0; i < titles.size(); ++i) {
        shell::GridColumn c{titles[i]};
        // Every title from ImportAnnualCheck through ImportOtherReminder, both included, gets the
        // date mask, so these indexes must stay consecutive in the title order.
        if (i >= ImportAnnualCheck && i <= ImportOtherReminder)
            c.mask = shell::kDateMask;
        columns.append(c);
        templateColumns.append({titles[i]});
        if (i == ImportOwner) {
            // The warning beside the owner, where it is seen without scrolling.
            shell::GridColumn warning{QStringLiteral("提醒")};
            warning.width = 220;
            columns.append(warning);
        }
    }
    setUpImport(layout, m_model, columns, templateColumns);
}

const QList<CustomerImportRow> &TImportMemberForm::rows() const
{
    return m_model->rows();
}

int TImportMemberForm::sheetColumns() const
{
    return ImportColumnCount;
}

void TImportMemberForm::checkSheet(const QList<shell::WorkbookRow> &rows, const shell::ImportProgress &progress)
{
    // Only the preview's rows are kept, and each call replaces the rows of the previous one.
    m_model->setRows(previewCustomerImport(shell::database(), rows, progress).rows);
}

void TImportMemberForm::checkSavable()
{
    checkCustomerImport(m_model->rows());
}

int TImportMemberForm::saveRows(const shell::ImportProgress &progress)
{
    // The operator's name and today's date are taken at the moment of saving, not at loading.
    return saveCustomerImport(shell::database(), m_model->rows(), shell::currentOperator().name, QDate::currentDate(),
                              progress);
}

} // namespace customers
