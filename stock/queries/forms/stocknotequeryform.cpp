#include "stock/queries/forms/stocknotequeryform.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/gridexport.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/servicecall.h"
#include "stock/stockin/forms/stockinprint.h"
#include "stock/stockout/forms/stockoutprint.h"
#include "stock/stocktake/forms/checkprint.h"
#include "stock/warehouse/forms/listlibboxform.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace stock {

StockNoteQueryForm::StockNoteQueryForm(QWidget *parent, const Setup &setup)
    : FunctionForm(parent, setup.title), m_setup(setup)
{
    resize(900, 540);
    auto *layout = new QVBoxLayout(body());
    auto *filters = new QGridLayout;
    layout->addLayout(filters);

    m_from = new shell::DateBox(shell::DateBox::From, kStockQueryFromDays, this);
    m_to = new shell::DateBox(shell::DateBox::To, 0, this);
    m_from->setDate(m_from->defaultDate());
    m_to->setDate(m_to->defaultDate());
    m_condition = new QLineEdit(this);
    m_condition->setObjectName(kConditionBoxName);
    const QList<QPair<QString, QWidget *>> boxes{{QStringLiteral("开始时间"), m_from},
                                                 {QStringLiteral("结束时间"), m_to},
                                                 {QStringLiteral("查询条件"), m_condition}};
    for (int i = 0; i < boxes.size(); ++i) {
        auto *label = new QLabel(boxes[i].first, this);
        label->setBuddy(boxes[i].second);
        filters->addWidget(label, 0, i * 2);
        filters->addWidget(boxes[i].second, 0, i * 2 + 1);
    }
    filters->setColumnStretch(5, 1);

    auto *radioBox = new QGroupBox(QStringLiteral("查询类型"), body());
    auto *radioRow = new QHBoxLayout(radioBox);
    m_radios = new QButtonGroup(this);
    for (const NoteCriterion &c : setup.kind.criteria) {
        auto *radio = new QRadioButton(c.radio, radioBox);
        m_radios->addButton(radio);
        radioRow->addWidget(radio);
        setHint(radio, QStringLiteral("请选择不同的查询类型进行查询!"));
        connect(radio, &QRadioButton::clicked, this, [this, r = c.radio] { criterionSelected(r); });
    }
    radioRow->addStretch(1);
    layout->addWidget(radioBox);

    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(setup.title);
    m_grid->setColumns(setup.columns);
    for (const auto &[field, cell] : setup.footers)
        m_grid->setFooter(field, cell);
    m_grid->setFindEnabled(true);
    layout->addWidget(m_grid, 1);
    setHint(m_grid, QStringLiteral("双击表中记录将显示详细内容!"));
    setHint(m_condition, QStringLiteral("双击输入框,将会根据项目出现不同的选择界面!"));

    m_query = addButton(QStringLiteral("查询"), QStringLiteral("按下本按钮将按条件进行查询!"));
    QPushButton *print = addButton(QStringLiteral("打印"), QStringLiteral("按下本按钮将打印选定的单据!"));
    QPushButton *exportButton = addButton(QStringLiteral("导出"));
    addExitButton();
    setEnterChain({m_from, m_to, m_condition}, m_query);

    shell::onChoose(m_condition, [this] { chooseCriterion(); });
    connect(m_query, &QPushButton::clicked, this, &StockNoteQueryForm::runQuery);
    connect(print, &QPushButton::clicked, this, &StockNoteQueryForm::printCurrent);
    connect(exportButton, &QPushButton::clicked, this, [this] {
        shell::exportGrid(m_grid, shell::ExportOptions{});
    });
    connect(m_grid, &shell::DataGrid::rowActivated, this, &StockNoteQueryForm::showCurrent);

    shell::callService(this, [this] {
        const store::ListQuery q = dateRangeQuery(m_setup.kind, m_from->defaultDate(), m_to->defaultDate());
        m_grid->showQuery(shell::database(), q.sql, q.params);
    });
}

bool StockNoteQueryForm::runQuery()
{
    const QDate from = m_from->date().isValid() ? m_from->date() : m_from->defaultDate();
    const QDate to = m_to->date().isValid() ? m_to->date() : m_to->defaultDate();
    return shell::callService(this, [&] {
        const auto q = criterionQuery(m_setup.kind, selectedCriterion(), m_condition->text(), from, to);
        if (q)
            m_grid->showQuery(shell::database(), q->sql, q->params);
    }, {QMessageBox::Information});
}

QString StockNoteQueryForm::currentNumber() const
{
    if (m_grid->rowCount() == 0)
        return {};
    const int row = m_grid->currentRow();
    return m_grid->value(row >= 0 ? row : 0, m_setup.kind.numberColumn).toString().trimmed();
}

QString StockNoteQueryForm::selectedCriterion() const
{
    QAbstractButton *checked = m_radios->checkedButton();
    return checked ? checked->text() : QString();
}

void StockNoteQueryForm::selectCriterion(const QString &radio)
{
    for (QAbstractButton *b : m_radios->buttons())
        if (b->text() == radio) {
            b->setChecked(true);
            criterionSelected(radio);
        }
}

void StockNoteQueryForm::criterionSelected(const QString &radio)
{
    if (!m_setup.kind.typeRadio.isEmpty() && radio == m_setup.kind.typeRadio) {
        m_condition->setText(m_setup.kind.typeFill);
    } else if (radio == m_setup.kind.numberColumn) {
        m_condition->clear();
        m_condition->setFocus(Qt::OtherFocusReason);
    }
}

void StockNoteQueryForm::chooseCriterion()
{
    const QString radio = selectedCriterion();
    shell::ChooserForm *chooser = nullptr;
    if (m_setup.partnerCriteria.contains(radio)) {
        // Partners are another subsystem's: their chooser comes by class name.
        chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListClientForm"), this));
    } else if (m_setup.warehouseCriteria.contains(radio)) {
        chooser = new TListLibBoxForm(this);
    } else if (!radio.isEmpty() && radio == m_setup.kind.typeRadio) {
        if (!m_setup.typeRefill.isEmpty())
            m_condition->setText(m_setup.typeRefill);
        shell::Messages::info(this, m_setup.typeMessage);
        return;
    }
    if (!chooser)
        return;
    chooser->setCallerTag(m_setup.callerTag);
    shell::runModal(chooser);
}

void StockNoteQueryForm::showCurrent()
{
    const QString number = currentNumber();
    if (!number.isEmpty())
        shell::openNoteDisplay(this, m_setup.displayClass, number);
}

void StockNoteQueryForm::printCurrent()
{
    const QString number = currentNumber();
    if (number.isEmpty()) {
        shell::Messages::info(this, m_setup.printNothing);
        return;
    }
    printNote(number);
}

namespace {

QList<QPair<QString, shell::FooterCell>> countFooters(const QString &numberColumn)
{
    return {{numberColumn, shell::FooterCell::label(QStringLiteral("单  数"))},
            {QStringLiteral("实际单号"), shell::FooterCell::count()}};
}

StockNoteQueryForm::Setup stockInSetup()
{
    StockNoteQueryForm::Setup s;
    s.title = QStringLiteral("入库查询");
    s.kind = stockInQueryKind();
    s.columns = {{QStringLiteral("入库单编号")},
                 {QStringLiteral("实际单号")},
                 {QStringLiteral("入库日期"), {}, QStringLiteral("YYYY-MM-DD")},
                 {QStringLiteral("入库类型")},
                 {QStringLiteral("交货单位")},
                 {QStringLiteral("收料仓库"), QStringLiteral("入库仓库")},
                 {QStringLiteral("摘要")}};
    s.footers = countFooters(s.kind.numberColumn);
    s.callerTag = QStringLiteral("入库查询");
    s.partnerCriteria = {QStringLiteral("交货单位")};
    s.warehouseCriteria = {QStringLiteral("入库仓库")};
    s.typeMessage = QStringLiteral("删除其中两项,否则查不出结果,谢谢合作!");
    s.printNothing = QStringLiteral("请先查找出相应的入库单再进行打印!谢谢合作!");
    s.displayClass = QStringLiteral("TListInLIbInfoForm");
    return s;
}

StockNoteQueryForm::Setup stockOutSetup()
{
    StockNoteQueryForm::Setup s;
    s.title = QStringLiteral("出库查询");
    s.kind = stockOutQueryKind();
    s.columns = {{QStringLiteral("出库单编号")},
                 {QStringLiteral("实际单号")},
                 {QStringLiteral("出库日期"), {}, QStringLiteral("YYYY-MM-DD")},
                 {QStringLiteral("出库类型")},
                 {QStringLiteral("领料部门"), QStringLiteral("收货单位")},
                 {QStringLiteral("付款标志")},
                 {QStringLiteral("出料仓库"), QStringLiteral("出货仓库")},
                 {QStringLiteral("摘要")}};
    s.footers = countFooters(s.kind.numberColumn);
    s.callerTag = QStringLiteral("出库查询");
    s.partnerCriteria = {QStringLiteral("收货单位")};
    s.warehouseCriteria = {QStringLiteral("出货仓库")};
    s.typeMessage = QStringLiteral("删除其中三项,否则查不出结果,谢谢合作!");
    s.typeRefill = QStringLiteral("销售出库  调拨出库  领用出库  出库退回");
    s.printNothing = QStringLiteral("请先查找出相应的出库单再进行打印!谢谢合作!");
    s.displayClass = QStringLiteral("TListOutLIbInfoForm");
    return s;
}

StockNoteQueryForm::Setup checkSetup()
{
    StockNoteQueryForm::Setup s;
    s.title = QStringLiteral("盘盈损单查询");
    s.kind = checkQueryKind();
    s.columns = {{QStringLiteral("盘点单编号")},
                 {QStringLiteral("实际单号")},
                 {QStringLiteral("盘点日期"), {}, QStringLiteral("YYYY-MM-DD")},
                 {QStringLiteral("盘损状态")},
                 {QStringLiteral("摘要")},
                 {QStringLiteral("仓库")}};
    s.footers = countFooters(s.kind.numberColumn);
    s.callerTag = QStringLiteral("盘点查询");
    s.warehouseCriteria = {QStringLiteral("盘点仓库")};
    // The gain/loss query has always used the stock-in query's wording here.
    s.printNothing = QStringLiteral("请先查找出相应的入库单再进行打印!谢谢合作!");
    s.displayClass = QStringLiteral("TShowSubNoteForm");
    return s;
}

} // namespace

TFindInLibNoteForm::TFindInLibNoteForm(QWidget *parent) : StockNoteQueryForm(parent, stockInSetup()) {}

void TFindInLibNoteForm::printNote(const QString &number)
{
    previewStockInNote(this, shell::database(), number);
}

TFindOutLibNoteForm::TFindOutLibNoteForm(QWidget *parent) : StockNoteQueryForm(parent, stockOutSetup()) {}

void TFindOutLibNoteForm::printNote(const QString &number)
{
    previewStockOutNote(this, shell::database(), number);
}

TFindCheckLibNoteForm::TFindCheckLibNoteForm(QWidget *parent) : StockNoteQueryForm(parent, checkSetup()) {}

void TFindCheckLibNoteForm::printNote(const QString &number)
{
    previewCheckNote(this, shell::database(), number);
}

} // namespace stock
