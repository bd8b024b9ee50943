/*
 * Queries wash notes by period, by a condition box and by an opening-department box, with radios
 * choosing whether the condition is a plate or a department. ServiceNoteListModel runs the filter
 * and supplies the totals, and show copies those totals into the footers. The constructor fills
 * the condition with the operator's department and runs the query once, so the form opens on that
 * department's notes. showNote reuses show with a number filter, and printing and the archive
 * button both work from a row's note number.
 */
#include "customers/servicenotes/forms/findmeiyongnoteform.h"
#include "customers/cards/forms/cardtickets.h"
#include "customers/servicenotes/servicenotes.h"

#include "shell/common/notearchive.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace customers {

TFindMeiYongNoteForm::TFindMeiYongNoteForm(QWidget *parent)
    : QueryForm(parent, QStringLiteral("洗车单查询"), {980, 520})
{
    // Both dates open on today; a start left empty is today − 5.
    makePeriod(5);
    // The start is set to today as well, so both dates open on the same day.
    fromBox()->setDate(QDate::currentDate());
    m_condition = new QLineEdit(body());
    m_condition->setObjectName(QStringLiteral("deptBox"));
    // Kept as typed: the statement applies the letter-case rule (store/lettercase.h).
    m_openingDept = new QLineEdit(body());
    m_openingDept->setObjectName(QStringLiteral("deptBox2"));
    QHBoxLayout *line = addBoxLine(period() + QList<shell::LabelledBox>{{QStringLiteral("条件："), m_condition},
                                                                        {QStringLiteral("开卡部门"), m_openingDept}});
    const QList<QAbstractButton *> radios = addRadios(line, {QStringLiteral("车牌号码"), QStringLiteral("服务部门")})->buttons();
    m_byPlate = static_cast<QRadioButton *>(radios.at(0));
    m_byDept = static_cast<QRadioButton *>(radios.at(1));
    // Department mode matches the operator's department, which is put into the condition before
    // the first query.
    m_byDept->setChecked(true);

    const Qt::Alignment centred = Qt::AlignCenter;
    addGrid({QStringLiteral("洗车单"),
             {
                 {QStringLiteral("美容单编号")},
                 {QStringLiteral("服务部门")},
                 {QStringLiteral("服务时间"), {}, QStringLiteral("YYYY-MM-DD")},
                 {QStringLiteral("车牌号码")},
                 {QStringLiteral("收费金额"), {}, QStringLiteral("##0.00")},
                 {QStringLiteral("类型")},
                 {QStringLiteral("会员卡编号"), QStringLiteral("会员卡号")},
                 {QStringLiteral("付款标志")},
                 {QStringLiteral("付款时间"), {}, QStringLiteral("YYYY-MM-DD")},
                 {QStringLiteral("洗车员"), QStringLiteral("施工员")},
                 {QStringLiteral("审核标志"), {}, {}, {}, true},
                 {QStringLiteral("审核人"), {}, {}, {}, true},
                 {QStringLiteral("审核时间"), {}, QStringLiteral("YYYY-MM-DD"), {}, true},
                 {QStringLiteral("审核状况"), {}, {}, {}, true},
                 {QStringLiteral("摘要")},
                 {QStringLiteral("已用次数"), {}, {}, centred},
                 {QStringLiteral("剩余次数"), {}, {}, centred},
                 {QStringLiteral("开卡部门")},
             },
             1,
             {{QStringLiteral("美容单编号"), shell::FooterCell::label(QStringLiteral("合   计"))},
              {QStringLiteral("服务部门"), shell::FooterCell::value(QStringLiteral("#0"))},
              {QStringLiteral("收费金额"), shell::FooterCell::value(QStringLiteral("##0.00"))}}});
    // The grid shows this model instead of its own, so the rows and the totals come from the same
    // run.
    m_model = new ServiceNoteListModel(shell::database(), this);
    grid()->setModel(m_model);

    QPushButton *query = addQueryButton(QStringLiteral("按下本按钮将按条件进行洗车单查询!"));
    shell::ExportOptions exportOptions;
    exportOptions.emptyMessage = QStringLiteral("没有洗车美容单资料可以导出,请重新查询!");
    exportOptions.errorText = QStringLiteral("错误，请确认已经安装EXCEL");
    addExportButton(exportOptions);
    addPrintButton({}, QStringLiteral("没有洗车美容单可以打印,请重新查询!"), [this](int row) {
        previewNoteTicket(this, grid()->value(row, QStringLiteral("美容单编号")).toString());
    });
    // The ticket of the current row, as "打印" prints it.
    shell::addOpenArchiveButton(this, [this] {
        // An empty grid gives -1 and so an empty note number.
        const int row = currentOrFirstRow();
        return row < 0 ? QString() : grid()->value(row, QStringLiteral("美容单编号")).toString();
    });
    addExitButton();
    setHint(m_condition, QStringLiteral("双击输入框,将会根据项目出现不同的选择界面!"));
    setHint(m_openingDept, QStringLiteral("双击输入框,选择开卡部门."));
    connect(m_condition, &QLineEdit::returnPressed, query, [query] { query->setFocus(); });
    connect(m_byPlate, &QRadioButton::clicked, this, [this] {
        // Switching mode also clears the opening department, so a filter from the other mode is
        // not carried over.
        m_condition->setText(shell::currentOperator().platePrefix);
        m_openingDept->clear();
    });
    connect(m_byDept, &QRadioButton::clicked, this, [this] {
        m_condition->clear();
        m_openingDept->clear();
    });
    // In plate mode, entering an empty box puts the plate prefix back.
    shell::onEnter(m_condition, [this] {
        if (m_byPlate->isChecked() && m_condition->text().isEmpty())
            m_condition->setText(shell::currentOperator().platePrefix);
    });
    // The double click chooses only in department mode; the two tags tell the list which box
    // opened it.
    shell::onChoose(m_condition, [this] {
        if (m_byDept->isChecked())
            chooseDepartment(QStringLiteral("洗车单查询"));
    });
    shell::onChoose(m_openingDept, [this] { chooseDepartment(QStringLiteral("洗车单查询2")); });

    m_condition->setText(shell::currentOperator().department);
    runQuery();
}

bool TFindMeiYongNoteForm::runQuery()
{
    // A checked plate radio filters by plate; any other state filters by department.
    return show(serviceNoteFilter(m_byPlate->isChecked() ? NoteQueryBy::Plate : NoteQueryBy::Department,
                                  m_condition->text(), m_openingDept->text(), fromDate(), toDate()));
}

bool TFindMeiYongNoteForm::show(const NoteListFilter &filter)
{
    // The list model sums its own rows: the footers are its figures.
    return shell::callService(this, [&] {
        // Footer 服务部门 shows the row count and 收费金额 the charged total; when the call fails, the
        // footers are not updated.
        m_model->run(filter);
        const ServiceNoteListModel::Totals t = m_model->totals();
        grid()->setFooterValue(QStringLiteral("服务部门"), t.rows);
        grid()->setFooterValue(QStringLiteral("收费金额"), t.charged.toVariant());
    });
}

bool TFindMeiYongNoteForm::showNote(const QString &number)
{
    // Returns true when the number matched at least one row.
    show(serviceNoteNumberFilter(number));
    return !grid()->isEmpty();
}

void TFindMeiYongNoteForm::chooseDepartment(const QString &tag)
{
    // Nothing happens when the form is not registered or is not a chooser.
    auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListDeptForm"), this));
    if (!chooser)
        return;
    chooser->setCallerTag(tag);
    shell::runModal(chooser);
}

} // namespace customers
