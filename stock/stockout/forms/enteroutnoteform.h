#pragma once
// "物品出库录入": the stock-out note. "新建" takes the next note number, shows the operator,
// fills 收货单位 with the plate prefix, preselects the first warehouse, sets "领用出库" and
// checks "已收款" (shown only for a sale); lines come from the line picker (double-click or
// F1 on the grid, F2 changes the current line) or from barcode entry, each written at once.
// While the note has a line its warehouse and out-type stay as they are. "保存" moves the
// stock and writes the money rows (one transaction; on a failure the note stays open to be
// saved again), "打印" previews the note saved since the last "新建" by its saved out-type,
// "退出" on an unsaved note asks and then removes it.

#include "notes/forms/noteentryform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace shell { class DateBox; }

namespace stock {

class TEnterOutNoteForm : public notes::NoteEntryForm {
    Q_OBJECT
public:
    explicit TEnterOutNoteForm(QWidget *parent);

    void chooseReceiver();          // double-click / F1 / button on 收货单位
    void chooseWarehouse();         // double-click / F1 / button on 出库仓库
    void scanBarcode();             // Enter in 条形码入物品

protected:
    QString beginNote() override;
    void abandonNote(const QString &number) override;
    void storeNote() override;
    void printNote() override;
    void removeLine(int currentRow) override;
    void showPicker(bool changing) override;
    void setInputEnabled(bool enabled) override;
    void clearBoxes() override;
    void noteBegun() override;
    void noteStored() override;
    void saveRefused(const store::RuleError &e) override;
    store::ListQuery storedLinesQuery(const QString &number) const override;
    void linesShown() override { lockByLines(); }

private:
    void typeChanged();
    // Warehouse and out-type open only while the note has no line.
    void lockByLines();

    QString m_printable;            // the note saved since the last "新建"

    shell::DateBox *m_date;
    QLineEdit *m_receiver;
    QComboBox *m_type;
    QLabel *m_numberLabel;
    QLineEdit *m_actual;
    QLineEdit *m_remark;
    QLineEdit *m_warehouse;
    QWidget *m_warehouseHolder;
    QCheckBox *m_paid;
    QLineEdit *m_barcode;
    QComboBox *m_salesman;
    QComboBox *m_handler;
    QLabel *m_operator;
};

} // namespace stock
