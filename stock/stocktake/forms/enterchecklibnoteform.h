#pragma once
// "盘盈盘损单": the gain/loss note. "新建" takes the next number, preselects the first
// warehouse and opens the boxes; lines come from the line picker (double-click or F1 on the
// grid) and are written at once; a line is never changed, only deleted and picked again.
// "保存" books the whole note as a gain ("盘盈") or a loss ("盘亏", stored "盘损") in one
// transaction; "打印" previews the saved note; "退出" on an unsaved note asks and then
// removes its header and lines. The warehouse is fixed once a line is on the note.

#include "stock/forms/stocknoteentryform.h"

class QRadioButton;

namespace stock {

class TEnterCheckLibNoteForm : public StockNoteEntryForm {
    Q_OBJECT
public:
    explicit TEnterCheckLibNoteForm(QWidget *parent);

protected:
    QString beginNote() override;
    void abandonNote(const QString &number) override;
    void storeNote() override;
    void printNote() override;
    void showPicker(bool changing) override;
    void clearBoxes() override;
    void saveRefused(const store::RuleError &e) override;
    store::ListQuery storedLinesQuery(const QString &number) const override;
    void deleteStoredLine(qint64 lineId) override;
    void checkWarehouseChange() override;

private:
    QRadioButton *m_gain;
    QRadioButton *m_loss;
    QComboBox *m_handler;
};

} // namespace stock
