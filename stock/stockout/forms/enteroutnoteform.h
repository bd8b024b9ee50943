#pragma once
// "物品出库录入": the stock-out note. "新建" takes the next note number, shows the operator,
// fills 收货单位 with the plate prefix, preselects the first warehouse, sets "领用出库" and
// checks "已收款" (shown only for a sale); lines come from the line picker (double-click or
// F1 on the grid, F2 changes the current line) or from barcode entry, each written at once.
// While the note has a line its warehouse and out-type stay as they are. "保存" moves the
// stock and writes the money rows (one transaction; on a failure the note stays open to be
// saved again), "打印" previews the note saved since the last "新建" by its saved out-type,
// "退出" on an unsaved note asks and then removes it.

#include "stock/forms/stocknoteentryform.h"

class QCheckBox;

namespace stock {

class TEnterOutNoteForm : public StockNoteEntryForm {
    Q_OBJECT
public:
    explicit TEnterOutNoteForm(QWidget *parent);

    void chooseReceiver();          // double-click / F1 / button on 收货单位

protected:
    QString beginNote() override;
    void abandonNote(const QString &number) override;
    void storeNote() override;
    void printNote() override;
    void showPicker(bool changing) override;
    void clearBoxes() override;
    void noteStored() override;
    store::ListQuery storedLinesQuery(const QString &number) const override;
    void deleteStoredLine(qint64 lineId) override;
    bool addLineByBarcode(const QString &barcode) override;

private:
    void typeChanged();

    QString m_printable;            // the note saved since the last "新建"

    QLineEdit *m_receiver;
    QComboBox *m_type;
    QCheckBox *m_paid;
    QComboBox *m_salesman;
    QComboBox *m_handler;
};

} // namespace stock
