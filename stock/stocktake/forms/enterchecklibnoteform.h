#pragma once
// "盘盈盘损单": the gain/loss note. "新建" takes the next number, preselects the first
// warehouse and opens the boxes; lines come from the line picker (double-click or F1 on the
// grid) and are written at once; a line is never changed, only deleted and picked again.
// "保存" books the whole note as a gain ("盘盈") or a loss ("盘亏", stored "盘损") in one
// transaction; "打印" previews the saved note; "退出" on an unsaved note asks and then
// removes its header and lines. The warehouse is fixed once a line is on the note.

#include "notes/forms/noteentryform.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace shell { class DateBox; }

namespace stock {

class TEnterCheckLibNoteForm : public notes::NoteEntryForm {
    Q_OBJECT
public:
    explicit TEnterCheckLibNoteForm(QWidget *parent);

    void chooseWarehouse();         // double-click / F1 / button on 盘点仓库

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

    shell::DateBox *m_date;
    QLabel *m_numberLabel;
    QLineEdit *m_actual;
    QLineEdit *m_remark;
    QLineEdit *m_warehouse;
    QRadioButton *m_gain;
    QRadioButton *m_loss;
    QComboBox *m_handler;
    QLabel *m_operator;
};

} // namespace stock
