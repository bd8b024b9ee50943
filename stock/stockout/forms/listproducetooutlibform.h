#pragma once
// "物品选择录入": the line picker of the stock-out note (the goods picker over the stock rows
// of the note's warehouse, kind stockOutPicking). A picked goods shows its stock on hand
// ("库存数量") and the price its out-type gives: the average cost, locked, for internal use
// and transfers; the suggested sale price, editable, for sales and returns (a sale price
// under the goods' lowest price is warned about and kept). A quantity over the stock on
// hand, or above 0 on a return, is emptied. "保存" writes the line to the note; changing
// (F2) overwrites the current line and closes. Every line written, and "返回", is
// announced with lineWritten().

#include "stock/forms/goodspickerform.h"
#include "stock/stockout/stockoutservice.h"

namespace stock {

class TListProduceToOutLibForm : public GoodsPickerForm {
    Q_OBJECT
public:
    TListProduceToOutLibForm(QWidget *parent, const QString &number, const QString &outType, const QString &warehouse);

    // Opens on a line of the note for changing it.
    void changeLine(const StockOutLine &line);

signals:
    void lineWritten();

protected:
    bool acceptsGoods(const PickedGoods &goods) override;
    bool writeLine() override;
    void closing() override { emit lineWritten(); }

private:
    void priceLeft();

    QString m_number;
    QString m_outType;
    QString m_warehouse;
    qint64 m_lineId = 0;
    store::Money m_lowest;      // of the goods picked
};

} // namespace stock
