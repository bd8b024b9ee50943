#pragma once
// "盘盈损单明细清单": the lines of one gain/loss note, read-only, with the sums of quantity
// and amount; "打印" prints the saved note (TPrintForm4). Opened by class name on a note
// number (shell::openNoteDisplay).

#include "shell/common/formframe.h"

namespace shell { class DataGrid; }

namespace stock {

class TShowSubNoteForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TShowSubNoteForm(QWidget *parent = nullptr);
    // Shows the note's lines; false when no header of that number is stored.
    Q_INVOKABLE bool showNote(const QString &number);
    QString noteNumber() const { return m_number; }
    shell::DataGrid *grid() const { return m_grid; }

private:
    QString m_number;
    shell::DataGrid *m_grid;
};

} // namespace stock
