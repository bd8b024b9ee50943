/*
 * Builds the read-only displays of one saved note. The base class lays out one read-only box per
 * header field, three fields to a grid row, with the line grid below and the print, archive and
 * exit buttons. showNote reads the header through the query kind and the lines through the
 * subclass's linesQuery, then fills each box in field order. m_number is set only when the header
 * was found, and both printing and the archive button depend on it. Each subclass supplies only
 * its field list, its lines statement and its print preview.
 */
#include "stock/queries/forms/stocknotedisplayform.h"
#include "stock/forms/stocknoteentryform.h"
#include "shell/common/notearchive.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/messages.h"
#include "shell/common/servicecall.h"
#include "stock/stockin/forms/stockinprint.h"
#include "stock/stockin/stockinservice.h"
#include "stock/stockout/forms/stockoutprint.h"
#include "stock/stockout/stockoutservice.h"
#include "store/displayformat.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

StockNoteDisplayForm::StockNoteDisplayForm(QWidget *parent, const QString &title, const StockNoteQueryKind &kind,
                                           const QList<Field> &fields)
    : FunctionForm(parent, title), m_kind(kind), m_fields(fields)
{
    resize(860, 520);
    auto *layout = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    // Each field takes a label column and a box column. For example, field i = 4 goes on row 4 / 3
    // = 1, with its label in column (4 % 3) * 2 = 2 and its box in column 3.
    for (int i = 0; i < fields.size(); ++i) {
        QWidget *box;
        if (fields[i].check) {
            auto *check = new QCheckBox(fields[i].label, this);
            check->setEnabled(false);
            box = check;
            // A check box carries its own caption, so it takes only the box column and leaves the
            // label column of its slot empty.
            grid->addWidget(check, i / 3, (i % 3) * 2 + 1);
        } else {
            auto *edit = new QLineEdit(this);
            edit->setReadOnly(true);
            box = edit;
            auto *label = new QLabel(fields[i].label, this);
            label->setBuddy(edit);
            grid->addWidget(label, i / 3, (i % 3) * 2, Qt::AlignRight);
            grid->addWidget(edit, i / 3, (i % 3) * 2 + 1);
        }
        // m_boxes keeps the same order as m_fields, and showNote pairs the two lists by index.
        m_boxes << box;
    }

    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(title);
    setUpStockLineGrid(m_grid, true);
    layout->addWidget(m_grid, 1);

    QPushButton *print = addButton(QStringLiteral("打印"), QStringLiteral("按下本按钮将打印本单据!"));
    // The lambda reads m_number each time it is called, so the button follows the note shown most
    // recently rather than the one shown at construction.
    shell::addOpenArchiveButton(this, [this] { return m_number; });
    addExitButton();
    connect(print, &QPushButton::clicked, this, &StockNoteDisplayForm::printClicked);
}

bool StockNoteDisplayForm::showNote(const QString &number)
{
    std::optional<QVariantMap> header;
    const bool read = shell::callService(this, [&] {
        header = stockNoteHeader(shell::database(), m_kind, number.trimmed());
        // Lines are requested with the typed number only when its header was found; otherwise an
        // empty number is passed.
        const store::ListQuery q = linesQuery(header ? number.trimmed() : QString());
        m_grid->showQuery(shell::database(), q.sql, q.params);
    });
    // The call must have completed as well as found a header. The number is trimmed, so " 123 "
    // and "123" name the same note for printing and the archive.
    m_number = read && header ? number.trimmed() : QString();
    for (int i = 0; i < m_fields.size(); ++i) {
        // Without a header every box is cleared: a null value unticks a check box and empties an
        // edit.
        const QVariant v = header ? header->value(m_fields[i].column) : QVariant();
        if (auto *check = qobject_cast<QCheckBox *>(m_boxes[i]))
            check->setChecked(!v.isNull() && v.toBool());
        else if (auto *edit = qobject_cast<QLineEdit *>(m_boxes[i]))
            edit->setText(v.typeId() == QMetaType::QDate ? store::formatValue(v, QStringLiteral("YYYY-MM-DD")) : v.toString());
    }
    // Success is judged by m_number, so a header that was found during a call that did not
    // complete still returns false.
    return !m_number.isEmpty();
}

void StockNoteDisplayForm::printClicked()
{
    // After an unknown number m_number is empty, so only the message appears.
    if (m_number.isEmpty()) {
        shell::Messages::info(this, kNothingToPrint);
        return;
    }
    printNote(m_number);
}

// Labels are the on-screen captions and columns are header column names. Three captions differ
// from their columns: 入库仓库 reads 收料仓库, 操作员 reads 制单人 and 经办员 reads 经办人.
TListInLIbInfoForm::TListInLIbInfoForm(QWidget *parent)
    : StockNoteDisplayForm(parent, QStringLiteral("物品入库信息显示"), stockInQueryKind(),
                           {{QStringLiteral("入库单编号："), QStringLiteral("入库单编号")},
                            {QStringLiteral("入库类型："), QStringLiteral("入库类型")},
                            {QStringLiteral("实际单号："), QStringLiteral("实际单号")},
                            {QStringLiteral("交货单位："), QStringLiteral("交货单位")},
                            {QStringLiteral("摘要"), QStringLiteral("摘要")},
                            {QStringLiteral("入库仓库："), QStringLiteral("收料仓库")},
                            {QStringLiteral("入库日期："), QStringLiteral("入库日期")},
                            {QStringLiteral("操作员："), QStringLiteral("制单人")},
                            {QStringLiteral("经办员："), QStringLiteral("经办人")}})
{
}

store::ListQuery TListInLIbInfoForm::linesQuery(const QString &number) const
{
    return stockInLinesQuery(number);
}

void TListInLIbInfoForm::printNote(const QString &number)
{
    previewStockInNote(this, shell::database(), number);
}

// 付款标志 is this display's only check box field (third value true); showNote ticks it when its
// column is non-null and converts to true.
TListOutLIbInfoForm::TListOutLIbInfoForm(QWidget *parent)
    : StockNoteDisplayForm(parent, QStringLiteral("出库单信息显示"), stockOutQueryKind(),
                           {{QStringLiteral("出库单编号："), QStringLiteral("出库单编号")},
                            {QStringLiteral("出库类型："), QStringLiteral("出库类型")},
                            {QStringLiteral("出库日期："), QStringLiteral("出库日期")},
                            {QStringLiteral("出库仓库："), QStringLiteral("出料仓库")},
                            {QStringLiteral("收货单位："), QStringLiteral("领料部门")},
                            {QStringLiteral("实际单号："), QStringLiteral("实际单号")},
                            {QStringLiteral("摘要："), QStringLiteral("摘要")},
                            {QStringLiteral("付款标志"), QStringLiteral("付款标志"), true},
                            {QStringLiteral("操作员："), QStringLiteral("制单人")},
                            {QStringLiteral("发货人："), QStringLiteral("经办人")},
                            {QStringLiteral("业务员："), QStringLiteral("业务员")}})
{
}

store::ListQuery TListOutLIbInfoForm::linesQuery(const QString &number) const
{
    return stockOutLinesQuery(number);
}

void TListOutLIbInfoForm::printNote(const QString &number)
{
    previewStockOutNote(this, shell::database(), number);
}

} // namespace stock
