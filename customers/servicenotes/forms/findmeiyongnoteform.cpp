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
#include "shell/common/gridexport.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace customers {

TFindMeiYongNoteForm::TFindMeiYongNoteForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("洗车单查询"))
{
    resize(980, 520);
    auto *layout = new QVBoxLayout(body());
    auto *line = new QHBoxLayout;
    layout->addLayout(line);
    // Both dates open on today; a start left empty is today − 5.
    m_from = new shell::DateBox(shell::DateBox::From, 5, body());
    m_to = new shell::DateBox(shell::DateBox::To, 0, body());
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_condition = new QLineEdit(body());
    m_condition->setObjectName(QStringLiteral("deptBox"));
    // Kept as typed: the statement applies the letter-case rule (store/lettercase.h).
    m_openingDept = new QLineEdit(body());
    m_openingDept->setObjectName(QStringLiteral("deptBox2"));
    const QPair<QString, QWidget *> boxes[] = {{QStringLiteral("开始时间"), m_from}, {QStringLiteral("结束时间"), m_to},
                                               {QStringLiteral("条件："), m_condition},
                                               {QStringLiteral("开卡部门"), m_openingDept}};
    for (const auto &[text, box] : boxes) {
        auto *label = new QLabel(text, body());
        label->setBuddy(box);
        line->addWidget(label);
        line->addWidget(box);
    }
    m_byPlate = new QRadioButton(QStringLiteral("车牌号码"), body());
    m_byDept = new QRadioButton(QStringLiteral("服务部门"), body());
    m_byDept->setChecked(true);
    line->addWidget(m_byPlate);
    line->addWidget(m_byDept);

    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("洗车单"));
    m_model = new ServiceNoteListModel(shell::database(), this);
    m_grid->setModel(m_model);
    const Qt::Alignment centred = Qt::AlignCenter;
    m_grid->setColumns({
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
    });
    m_grid->setFrozenColumns(1);
    m_grid->setFooter(QStringLiteral("美容单编号"), shell::FooterCell::label(QStringLiteral("合   计")));
    m_grid->setFooter(QStringLiteral("服务部门"), shell::FooterCell::value(QStringLiteral("#0")));
    m_grid->setFooter(QStringLiteral("收费金额"), shell::FooterCell::value(QStringLiteral("##0.00")));

    layout->addWidget(m_grid, 1);

    QPushButton *query = addButton(QStringLiteral("查询"), QStringLiteral("按下本按钮将按条件进行洗车单查询!"));
    QPushButton *exportButton = addButton(QStringLiteral("导出"));
    QPushButton *print = addButton(QStringLiteral("打印"));
    // The ticket of the current row, as "打印" prints it.
    shell::addOpenArchiveButton(this, [this] {
        return m_grid->isEmpty() ? QString()
                                 : m_grid->value(qMax(0, m_grid->currentRow()), QStringLiteral("美容单编号")).toString();
    });
    addExitButton();
    setHint(m_condition, QStringLiteral("双击输入框,将会根据项目出现不同的选择界面!"));
    setHint(m_openingDept, QStringLiteral("双击输入框,选择开卡部门."));
    connect(query, &QPushButton::clicked, this, &TFindMeiYongNoteForm::runQuery);
    connect(exportButton, &QPushButton::clicked, this, &TFindMeiYongNoteForm::exportRows);
    connect(print, &QPushButton::clicked, this, &TFindMeiYongNoteForm::printNote);
    connect(m_condition, &QLineEdit::returnPressed, query, [query] { query->setFocus(); });
    connect(m_byPlate, &QRadioButton::clicked, this, [this] {
        m_condition->setText(shell::currentOperator().platePrefix);
        m_openingDept->clear();
    });
    connect(m_byDept, &QRadioButton::clicked, this, [this] {
        m_condition->clear();
        m_openingDept->clear();
    });
    shell::onEnter(m_condition, [this] {
        if (m_byPlate->isChecked() && m_condition->text().isEmpty())
            m_condition->setText(shell::currentOperator().platePrefix);
    });
    shell::onChoose(m_condition, [this] {
        if (m_byDept->isChecked())
            chooseDepartment(QStringLiteral("洗车单查询"));
    });
    shell::onChoose(m_openingDept, [this] { chooseDepartment(QStringLiteral("洗车单查询2")); });

    m_condition->setText(shell::currentOperator().department);
    runQuery();
}

void TFindMeiYongNoteForm::runQuery()
{
    const QDate from = m_from->date().isValid() ? m_from->date() : QDate::currentDate().addDays(-5);
    const QDate to = m_to->date().isValid() ? m_to->date() : QDate::currentDate();
    show(serviceNoteFilter(m_byPlate->isChecked() ? NoteQueryBy::Plate : NoteQueryBy::Department, m_condition->text(),
                           m_openingDept->text(), from, to));
}

void TFindMeiYongNoteForm::show(const NoteListFilter &filter)
{
    shell::callService(this, [&] {
        m_model->run(filter);
        const ServiceNoteListModel::Totals t = m_model->totals();
        m_grid->setFooterValue(QStringLiteral("服务部门"), t.rows);
        m_grid->setFooterValue(QStringLiteral("收费金额"), t.charged.toVariant());
    });
}

bool TFindMeiYongNoteForm::showNote(const QString &number)
{
    show(serviceNoteNumberFilter(number));
    return !m_grid->isEmpty();
}

void TFindMeiYongNoteForm::chooseDepartment(const QString &tag)
{
    auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListDeptForm"), this));
    if (!chooser)
        return;
    chooser->setCallerTag(tag);
    shell::runModal(chooser);
}

void TFindMeiYongNoteForm::printNote()
{
    if (m_grid->isEmpty()) {
        shell::Messages::info(this, QStringLiteral("没有洗车美容单可以打印,请重新查询!"));
        return;
    }
    const int row = qMax(0, m_grid->currentRow());
    previewNoteTicket(this, m_grid->value(row, QStringLiteral("美容单编号")).toString());
}

void TFindMeiYongNoteForm::exportRows()
{
    shell::ExportOptions o;
    o.emptyMessage = QStringLiteral("没有洗车美容单资料可以导出,请重新查询!");
    o.errorText = QStringLiteral("错误，请确认已经安装EXCEL");
    shell::exportGrid(m_grid, o);
}

} // namespace customers
