#pragma once
// "物品入库录入": the stock-in note. "新建" takes the next note number, preselects the
// first warehouse and opens the boxes; lines come from the line picker (double-click or
// F1 on the grid; F2 changes the current line), from barcode entry, or, on a transfer,
// from the stock-out note named in "实际单号"; each is written at once and the grid shows
// the note's stored lines. "保存" moves the stock (one transaction; on a failure the note
// stays open to be saved again), "打印" previews the saved note, "退出" on an unsaved note
// asks and then removes it.

#include "stock/forms/stocknoteentryform.h"

namespace stock {

class TEnterInLibNoteForm : public StockNoteEntryForm {
    Q_OBJECT
public:
    explicit TEnterInLibNoteForm(QWidget *parent);

    void chooseSupplier();          // double-click / F1 / button on 交货单位
    void copyTransfer();            // leaving 实际单号 on a transfer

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
    QString m_copiedFrom;           // the stock-out note whose lines were copied last

    QLineEdit *m_supplier;
    QComboBox *m_type;
    QComboBox *m_handler;
};

} // namespace stock
