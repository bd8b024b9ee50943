#pragma once
// "洗车单查询" (TFindMeiYongNoteForm): service notes by date range, plate or service
// department, and the card's opening department; a note's receipt ticket; export. Other
// forms open it on one note number (showNote).

#include "shell/common/queryform.h"

class QLineEdit;
class QRadioButton;

namespace customers {

class ServiceNoteListModel;
struct NoteListFilter;

class TFindMeiYongNoteForm : public shell::QueryForm {
    Q_OBJECT
public:
    explicit TFindMeiYongNoteForm(QWidget *parent);

    Q_INVOKABLE bool showNote(const QString &number);

    bool runQuery() override;

private:
    void chooseDepartment(const QString &tag);
    bool show(const NoteListFilter &filter);

    QLineEdit *m_condition;
    QLineEdit *m_openingDept;
    QRadioButton *m_byPlate;
    QRadioButton *m_byDept;
    ServiceNoteListModel *m_model;
};

} // namespace customers
