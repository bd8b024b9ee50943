#pragma once
// "装璜单信息显示" (TListRepairInfoForm): one decoration note, read-only, with its job lines
// and "（未付款）" while it is unpaid; "打印" prints it (TPrintForm5). Opened on a note
// number by the fee query and the movement ledger (showNote).

#include "workshop/decoration/decorationnotes.h"
#include "workshop/queries/forms/notedisplayforms.h"

class QLabel;
namespace shell { class LineModel; }

namespace workshop {

class TListRepairInfoForm : public NoteDisplayForm {
    Q_OBJECT
public:
    explicit TListRepairInfoForm(QWidget *parent = nullptr);

    Q_INVOKABLE bool showNote(const QString &number);
    QString noteNumber() const { return m_number; }
    bool isUnpaidShown() const;
    void printNote();

private:
    QString m_number;
    QLabel *m_numberLabel;
    QLabel *m_unpaid;
    shell::LineModel *m_jobLines;
};

void registerDecorationForms();

} // namespace workshop
