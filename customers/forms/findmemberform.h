#pragma once
// 客户信息查询: one customer's record with his repair orders, repair lines, settlements,
// purchases, service notes and cards, by plate or by name.

#include "shell/common/queryform.h"

#include <QList>

class QLabel;
class QLineEdit;
class QAbstractButton;
class QTabWidget;

namespace customers {

// Its rows are on the pages of the tabs: the form has no grid of its own.
class TFindMemberForm : public shell::QueryForm {
    Q_OBJECT
public:
    explicit TFindMemberForm(QWidget *parent);

    // The customer list and the main window's search open the query on a plate and run it.
    Q_INVOKABLE void queryPlate(const QString &plate);
    bool runQuery() override;
    shell::DataGrid *page(int index) const { return m_pages.at(index); }
    QTabWidget *tabs() const { return m_tabs; }
    QString detail(const QString &label) const;

private:
    // The note of the page's current row in its display form, or `none` when there is none.
    void openNote(int page, const QString &form, const QString &numberField, const QString &none);
    // "导出" writes the page in front once the query has filled it.
    shell::DataGrid *exportedGrid() const override;

    QLineEdit *m_condition;
    QAbstractButton *m_byName;
    QAbstractButton *m_byPlate;
    QList<QPair<QString, QLabel *>> m_detail;   // label text, value
    QTabWidget *m_tabs;
    QList<shell::DataGrid *> m_pages;
    QList<bool> m_ran;
};

} // namespace customers
