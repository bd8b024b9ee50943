#pragma once
// The one goods search of the pickers and choosers: the goods of a category, the search box
// (bar code, name, specs) and the goods a picker picks, with its stock. It reads
// either the catalogue (物品信息表) or the stock rows of one warehouse (物品库存表). The lists
// are statements for the forms' grids (values bound); the look-ups run here.

#include "stock/goodsservice.h"
#include "store/db.h"
#include "store/listquery.h"

namespace stock {

enum class GoodsSource {
    Catalogue,          // every goods of the catalogue; the warehouse's row gives its stock
    WarehouseStock,     // the stock rows of the warehouse only
};

struct GoodsScope {
    GoodsSource source = GoodsSource::Catalogue;
    QString warehouse;  // 仓库 of the stock rows read
};

enum class SearchSteps {
    // A bar code carried by one goods picks it at once; several goods carrying it are listed.
    // Without a bar code match: NameThenSpecs.
    BarcodeFirst,
    // The goods whose name contains the text, else those whose specs (物品规格) contains it.
    NameThenSpecs,
    // The goods whose name contains the text or whose bar code is the text, else those
    // whose specs (物品规格) contains it (the goods chooser's Enter).
    NameOrBarcodeThenSpecs,
};

struct FoundGoods {
    store::ListQuery list;  // what the goods grid shows, in code order
    QString pickAtOnce;     // BarcodeFirst: the code of the one goods carrying the bar code
};

// The goods of a category in code order (物品类别 of the catalogue, 物品类型 of a stock row).
store::ListQuery goodsOfCategoryQuery(const GoodsScope &scope, const QString &category);

// The search box's text, trimmed; a blank text finds nothing. '%', '_' and quotes are
// characters like any other.
FoundGoods findGoods(store::Db &db, const GoodsScope &scope, const QString &text, SearchSteps steps);

// Search as you type: the scope's goods whose code, name, bar code or specs contain the text,
// or whose name's pinyin initials do (store/searchkeys.h), in code order. A blank text finds
// nothing (the form shows its category then).
store::ListQuery typedGoods(store::Db &db, const GoodsScope &scope, const QString &text);

// The code of the one goods of the scope carrying this bar code (trimmed); empty when none
// or several carry it.
QString goodsOfBarcode(store::Db &db, const GoodsScope &scope, const QString &barcode);

struct PickedGoods {
    Goods goods;                // the catalogue row; from the stock row for WarehouseStock
    bool hasStockRow = false;   // the warehouse holds a stock row of the goods
    double stock = 0;           // its 物品数量; 0 without one
    double averageCost = 0;     // its 平均成本
    // The cost a picked line carries: the average cost of the stock row, else the
    // reference purchase price.
    double cost() const { return hasStockRow ? averageCost : goods.purchasePrice.toDouble(); }
};

// A listed goods as a picker takes it. store::RuleError "没有找到编号为{code}的物品,该物品可能
// 已经被删除!" when it is no longer there (deleted since it was listed).
PickedGoods pickGoods(store::Db &db, const GoodsScope &scope, const QString &code);

} // namespace stock
