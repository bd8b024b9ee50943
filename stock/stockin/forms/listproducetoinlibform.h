#pragma once
// "物品选择录入": the line picker of the stock-in note (the goods picker of
// stock/forms/goodspickerform.h over the catalogue, kind stockInPicking). Adding
// (double-click or F1 on the note's grid): a picked goods not yet on the note fills the
// panel at its reference purchase price ("参考单价", "实际单价"), "保存" writes the line to
// the note and the picker stays open for the next goods. Changing (F2): the panel opens on
// the current line, the goods lists are locked, "保存" overwrites the line and closes.
// Every line written, and "返回", is announced with lineWritten() so the note's form shows it.
//
//   auto *picker = new TListProduceToInLibForm(this, number, inType);
//   picker->changeLine(line);     // F2 only
//   connect(picker, &TListProduceToInLibForm::lineWritten, this, &TEnterInLibNoteForm::linesChanged);
//   shell::runModal(picker);

#include "stock/forms/goodspickerform.h"
#include "stock/stockin/stockinservice.h"

namespace stock {

class TListProduceToInLibForm : public GoodsPickerForm {
    Q_OBJECT
public:
    // The note's number and in-type; a return note ("入库退出") takes negative quantities.
    TListProduceToInLibForm(QWidget *parent, const QString &number, const QString &inType);

    // Opens on a line of the note for changing it.
    void changeLine(const StockInLine &line);

signals:
    void lineWritten();

protected:
    bool acceptsGoods(const PickedGoods &goods) override;
    bool writeLine() override;
    void closing() override { emit lineWritten(); }

private:
    QString m_number;
    QString m_inType;
    qint64 m_lineId = 0;
};

} // namespace stock
