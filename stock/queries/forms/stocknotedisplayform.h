#pragma once
// The read-only displays of one saved stock note, opened by class name on its number
// (shell::openNoteDisplay): "物品入库信息显示" (TListInLIbInfoForm) and "出库单信息显示"
// (TListOutLIbInfoForm). The header in read-only boxes, the lines with their footers, and
// "打印", which prints the note as its entry form does.

#include "shell/common/formframe.h"
#include "stock/queries/stocknotequeries.h"

class QCheckBox;
class QLineEdit;
namespace shell { class DataGrid; }

namespace stock {

class StockNoteDisplayForm : public shell::FunctionForm {
    Q_OBJECT
public:
    // Fills the display from the saved note; false (the display empty) for an unknown number.
    Q_INVOKABLE bool showNote(const QString &number);
    QString noteNumber() const { return m_number; }
    shell::DataGrid *grid() const { return m_grid; }
    void printClicked();

protected:
    struct Field {
        QString label;          // "出库单编号："
        QString column;         // 出库单编号
        bool check = false;     // a check box (付款标志)
    };
    StockNoteDisplayForm(QWidget *parent, const QString &title, const StockNoteQueryKind &kind,
                         const QList<Field> &fields);
    virtual store::ListQuery linesQuery(const QString &number) const = 0;
    virtual void printNote(const QString &number) = 0;

private:
    StockNoteQueryKind m_kind;
    QList<Field> m_fields;
    QList<QWidget *> m_boxes;
    QString m_number;
    shell::DataGrid *m_grid;
};

class TListInLIbInfoForm : public StockNoteDisplayForm {
    Q_OBJECT
public:
    explicit TListInLIbInfoForm(QWidget *parent = nullptr);

protected:
    store::ListQuery linesQuery(const QString &number) const override;
    void printNote(const QString &number) override;
};

class TListOutLIbInfoForm : public StockNoteDisplayForm {
    Q_OBJECT
public:
    explicit TListOutLIbInfoForm(QWidget *parent = nullptr);

protected:
    store::ListQuery linesQuery(const QString &number) const override;
    void printNote(const QString &number) override;
};

} // namespace stock
