#include "stock/forms/findproductinfoform.h"
#include "shell/common/modal.h"
#include "stock/forms/listproductobjectform.h"
#include "stock/stockquery.h"

#include "shell/common/boxbehaviour.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridexport.h"
#include "shell/common/servicecall.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

TFindProductInfoForm::TFindProductInfoForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("物品查询"))
{
    resize(900, 520);
    auto *layout = new QVBoxLayout(body());
    auto *conditions = new QHBoxLayout;
    layout->addLayout(conditions);
    m_name = new QLineEdit(body());
    m_name->setObjectName(QStringLiteral("nameBox"));
    m_category = new QLineEdit(body());
    m_category->setObjectName(QStringLiteral("categoryBox"));
    m_category->setReadOnly(true);
    // The category box can be emptied again from the keyboard.
    shell::onChoose(m_category, [this] { chooseCategory(); }, {Qt::Key_F4, true});
    for (const auto &[text, box] : {std::pair{QStringLiteral("物品名称："), m_name},
                                    std::pair{QStringLiteral("物品类型："), m_category}}) {
        auto *label = new QLabel(text, body());
        label->setBuddy(box);
        conditions->addWidget(label);
        conditions->addWidget(box, 1);
    }
    setHint(m_name, QStringLiteral("请在这里输入物品名称，本功能可以模糊查询"));
    setHint(m_category, QStringLiteral("双击这里(或按F4)选择物品类型,不选择则查询所有类型"));

    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("物品库存"));
    m_grid->setColumns({{QStringLiteral("物品类型")}, {QStringLiteral("物品编号")}, {QStringLiteral("物品名称")},
                        {QStringLiteral("物品规格")}, {QStringLiteral("物品单位"), QStringLiteral("单位")},
                        {QStringLiteral("建议销售价"), {}, QStringLiteral("##0.00")},
                        {QStringLiteral("最低销售价"), {}, QStringLiteral("##0.00")},
                        {QStringLiteral("物品数量"), {}, QStringLiteral("##0.000")},
                        {QStringLiteral("条形码")}, {QStringLiteral("仓库")}});
    m_grid->setFindEnabled(true);
    layout->addWidget(m_grid, 1);
    setHint(m_grid, QStringLiteral("物品在各仓库的库存"));

    QPushButton *findButton = addButton(QStringLiteral("查找"), QStringLiteral("按下本按钮将按条件查找物品库存!"));
    connect(findButton, &QPushButton::clicked, this, &TFindProductInfoForm::find);
    connect(addButton(QStringLiteral("导出")), &QPushButton::clicked, this, &TFindProductInfoForm::exportList);
    addExitButton();
    // Enter in either box runs the query.
    connect(m_name, &QLineEdit::returnPressed, this, &TFindProductInfoForm::find);
    connect(m_category, &QLineEdit::returnPressed, this, &TFindProductInfoForm::find);

    find();
}

void TFindProductInfoForm::find()
{
    shell::callService(this, [this] {
        const store::ListQuery query = stockRowsQuery(shell::database(), m_name->text(), m_category->text());
        m_grid->showQuery(shell::database(), query.sql, query.params);
    });
}

void TFindProductInfoForm::exportList()
{
    shell::ExportOptions options;
    options.emptyMessage = QStringLiteral("没有物品库存资料可以导出,谢谢合作!");
    shell::exportGrid(m_grid, options);
}

void TFindProductInfoForm::chooseCategory()
{
    auto *chooser = new TListProDuctObjectForm(this);
    chooser->setCallerTag(QStringLiteral("物品查询"));
    shell::runModal(chooser);
}

} // namespace stock
