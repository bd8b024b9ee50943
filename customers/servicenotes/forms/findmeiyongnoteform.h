#pragma once
// "洗车单查询" (TFindMeiYongNoteForm): service notes by date range, plate or service
// department, and the card's opening department; a note's receipt ticket; export. Other
// forms open it on one note number (showNote).

#include "shell/common/formframe.h"

class QLineEdit;
class QRadioButton;
namespace shell { class DataGrid; class DateBox; }

namespace customers {

class ServiceNoteListModel;
struct NoteListFilter;

class TFindMeiYongNoteForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TFindMeiYongNoteForm(QWidget *parent);

    Q_INVOKABLE bool showNote(const QString &number);
    shell::DataGrid *grid() const { return m_grid; }

    void runQuery();
    void printNote();
    void exportRows();

private:
    void chooseDepartment(const QString &tag);
    void show(const NoteListFilter &filter);

    shell::DateBox *m_from;
    shell::DateBox *m_to;
    QLineEdit *m_condition;
    QLineEdit *m_openingDept;
    QRadioButton *m_byPlate;
    QRadioButton *m_byDept;
    shell::DataGrid *m_grid;
    ServiceNoteListModel *m_model;
};

} // namespace customers
