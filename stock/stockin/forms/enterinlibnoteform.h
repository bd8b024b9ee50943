#pragma once
// "物品入库录入": the stock-in note. "新建" takes the next note number, preselects the
// first warehouse and opens the boxes; lines come from the line picker (double-click or
// F1 on the grid; F2 changes the current line), from barcode entry, or, on a transfer,
// from the stock-out note named in "实际单号"; each is written at once and the grid shows
// the note's stored lines. "保存" moves the stock (one transaction; on a failure the note
// stays open to be saved again), "打印" previews the saved note, "退出" on an unsaved note
// asks and then removes it.

#include "notes/forms/noteentryform.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace shell { class DateBox; }

namespace stock {

class TEnterInLibNoteForm : public notes::NoteEntryForm {
    Q_OBJECT
public:
    explicit TEnterInLibNoteForm(QWidget *parent);

    void chooseSupplier();          // double-click / F1 / button on 交货单位
    void chooseWarehouse();         // double-click / F1 / button on 入库仓库
    void scanBarcode();             // Enter in 条形码入物品
    void copyTransfer();            // leaving 实际单号 on a transfer

protected:
    QString beginNote() override;
    void abandonNote(const QString &number) override;
    void storeNote() override;
    void printNote() override;
    void removeLine(int currentRow) override;
    void showPicker(bool changing) override;
    void clearBoxes() override;
    void noteBegun() override;
    void noteStored() override;
    void saveRefused(const store::RuleError &e) override;
    store::ListQuery storedLinesQuery(const QString &number) const override;

private:

    QString m_copiedFrom;           // the stock-out note whose lines were copied last

    shell::DateBox *m_date;
    QLineEdit *m_supplier;
    QComboBox *m_type;
    QLabel *m_numberLabel;
    QLineEdit *m_actual;
    QLineEdit *m_remark;
    QLineEdit *m_warehouse;
    QLineEdit *m_barcode;
    QComboBox *m_handler;
    QLabel *m_operator;
};

} // namespace stock
