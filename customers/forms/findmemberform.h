#pragma once
// 客户信息查询: one customer's record with his repair orders, repair lines, settlements,
// purchases, service notes and cards, by plate or by name.

#include "shell/common/formframe.h"

#include <QList>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace shell {
class DataGrid;
class DateBox;
}

namespace customers {

class TFindMemberForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TFindMemberForm(QWidget *parent);

    // The customer list opens the query on a plate and runs it.
    void queryPlate(const QString &plate);
    void runQuery();
    shell::DataGrid *page(int index) const { return m_pages.at(index); }
    QTabWidget *tabs() const { return m_tabs; }
    QString detail(const QString &label) const;

private:
    // The note of the page's current row in its display form, or `none` when there is none.
    void openNote(int page, const QString &form, const QString &numberField, const QString &none);
    void exportPage();

    shell::DateBox *m_from;
    shell::DateBox *m_to;
    QLineEdit *m_condition;
    QRadioButton *m_byName;
    QRadioButton *m_byPlate;
    QList<QPair<QString, QLabel *>> m_detail;   // label text, value
    QTabWidget *m_tabs;
    QList<shell::DataGrid *> m_pages;
    QList<bool> m_ran;
};

} // namespace customers
