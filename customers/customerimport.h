#pragma once
// The customer import: a workbook of customers and their vehicles (sheet 1, titles in row 1,
// the columns of customerImportTitles()) becomes customer records, one per plate, as the
// customer entry would have stored them (建档时间 today, 建档部门 the head office), with
// their search keys. A shop moving from another program or a spreadsheet brings them so.
//
// The preview checks every row before anything is written (shell/core/sheetimport.h):
// plate and customer name given, texts within their columns' GBK widths, 里程数 a whole
// number, dates in the usual written forms, no plate twice in the sheet nor already on file
// (plates compared without case). A VIN that fails its check is a warning only: old frame
// numbers are kept as written. The save is one transaction with one journal entry; the
// plates are locked and checked again inside it.

#include "shell/core/sheetimport.h"
#include "store/db.h"

#include <QDate>

namespace customers {

// The columns of the import sheet, as its template titles them and its problems name them.
QStringList customerImportTitles();

// Where a value sits in CustomerImportRow::values.
enum CustomerImportColumn {
    ImportPlate, ImportOwner, ImportPhone, ImportMobile, ImportAddress, ImportCompany, ImportContact, ImportModel,
    ImportColour, ImportVin, ImportEngineNo, ImportMileage, ImportAnnualCheck, ImportInsuranceDue, ImportOilChange,
    ImportQuarterCheck, ImportSecondService, ImportOtherReminder, ImportRemark, ImportColumnCount
};

struct CustomerImportRow : shell::ImportRecord {
    // By CustomerImportColumn: the texts, 里程数 as an int, each due date a QDate (null when
    // the cell is empty).
    QVariantList values;

    QString plate() const { return values.value(ImportPlate).toString(); }
    QString owner() const { return values.value(ImportOwner).toString(); }
};

using CustomerImportPreview = shell::ImportPreviewOf<CustomerImportRow>;

inline const QString kNoCustomersToImport = QStringLiteral("没有客户资料信息需要保存, 请先导入客户资料信息!");

// Checks the sheet's rows (row 1 is the titles). store::RuleError ("已取消导入,没有读入任何资料。")
// when cancelled.
CustomerImportPreview previewCustomerImport(store::Db &db, const QList<shell::WorkbookRow> &rows,
                                            const shell::ImportProgress &progress = {});

// Refuses with kNoCustomersToImport when no row is to be saved.
void checkCustomerImport(const QList<CustomerImportRow> &rows);

// Saves the rows without a problem as new customer records; returns how many. store::RuleError
// (nothing written) when a plate reached the file since the preview or the save is cancelled;
// store::DbError with the server's message. Journal "导入客户资料:{n}个客户档案".
int saveCustomerImport(store::Db &db, const QList<CustomerImportRow> &rows, const QString &operatorName,
                       const QDate &today, const shell::ImportProgress &progress = {});

} // namespace customers
