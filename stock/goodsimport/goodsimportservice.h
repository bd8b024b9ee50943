#pragma once
// The goods import: a workbook of goods (sheet 1, titles in row 1, eight columns: name,
// specs, unit, quantity, unit cost, upper limit, lower limit, barcode) becomes goods of
// one category with their opening stock in one warehouse.
//
// The preview reads and checks every row before anything is written; a row with a
// problem is shown with it and left out of the save. The save is one transaction: the
// category row is locked, codes are taken then (the next free ones after 最后编号, as a
// goods entered by hand gets them), names and barcodes are checked again against the
// catalogue, and the goods and stock rows, 最后编号 and one journal entry are written, or
// nothing at all. Stock rows are the opening stock: no ledger rows.

#include "shell/core/sheetimport.h"
#include "stock/goodsservice.h"
#include "store/db.h"
#include "store/money.h"

namespace stock {

// The eight columns of the import sheet, as its template titles them.
QStringList goodsImportTitles();

struct ImportTarget {
    QString category;   // 物品类别 (name)
    QString warehouse;  // 仓库名称
};

struct ImportRow : shell::ImportRecord {
    QString code;               // the provisional code (empty for a row with a problem)
    QString name;               // 物品名称
    QString specs;              // 物品规格
    QString unit;               // 物品单位
    double quantity = 0;        // 物品数量 of the stock row
    double cost = 0;            // unit cost: prices and average cost
    double upperLimit = kDefaultUpperLimit;   // empty cells take the catalogue's defaults
    double lowerLimit = kDefaultLowerLimit;
    QString barcode;            // 条形码

    store::Money totalCost() const { return store::Money::fromDouble(cost * quantity); }
};

using ImportPreview = shell::ImportPreviewOf<ImportRow>;
using shell::ImportProgress;

// Checks the sheet's rows (row 1 is the titles) for the category. store::RuleError when
// the category or warehouse is missing, or ("已取消导入,没有读入任何资料。") when cancelled.
ImportPreview previewGoodsImport(store::Db &db, const ImportTarget &target, const QList<shell::WorkbookRow> &rows,
                                 const ImportProgress &progress = {});

// The refusals before anything is asked: no category ("没有仓库资料信息需要保存, 请先导入仓库资料信息!"),
// no row to save ("没有仓库资料信息需要保存, 请先导入物品资料信息!").
void checkGoodsImport(const ImportTarget &target, const QList<ImportRow> &rows);

struct ImportSaved {
    QStringList codes;          // the codes given, in the order of the saved rows
    QString lastSequence;       // the category's 最后编号 afterwards
};

// Saves the rows without a problem. store::RuleError (nothing written) when a name or
// barcode reached the catalogue since the preview, the category's codes run out, or the
// save is cancelled ("已取消保存,没有写入任何资料。"); store::DbError with the server's message.
ImportSaved saveGoodsImport(store::Db &db, const ImportTarget &target, const QList<ImportRow> &rows,
                            const QString &operatorName, const ImportProgress &progress = {});

} // namespace stock
