#pragma once
// "物品选择录入": the line picker of the gain/loss note, over the stock rows of the note's
// warehouse. A picked goods fills the panel with its stock ("库存数量") and its average
// cost, whole, as "平均单价"; "保存" writes the line to the note (amount = price ×
// quantity) and the picker stays open for the next goods. A goods already on the note shows
// its line and locks the picker until it is closed: a line is deleted and picked again,
// never changed here. Every line written, and "返回", is announced with lineWritten().

#include "stock/forms/goodspickerform.h"

namespace stock {

class TListProduceToCheckLibNoteForm : public GoodsPickerForm {
    Q_OBJECT
public:
    TListProduceToCheckLibNoteForm(QWidget *parent, const QString &number, const QString &warehouse);

    bool isLocked() const { return m_locked; }

signals:
    void lineWritten();

protected:
    bool acceptsGoods(const PickedGoods &goods) override;
    bool writeLine() override;
    void closing() override { emit lineWritten(); }

private:
    QString m_number;
    bool m_locked = false;
};

} // namespace stock
