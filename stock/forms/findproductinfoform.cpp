/*
 * The goods stock query form: a name box and a read-only category box above a grid of stock rows.
 * The category is set through the category chooser. runQuery builds the statement from both boxes
 * each time it runs. showGoods shows the rows of a single goods instead. The form queries once as
 * it opens, and Enter in either box runs the query again.
 */
#include "stock/forms/findproductinfoform.h"
#include "shell/common/modal.h"
#include "stock/forms/listproductobjectform.h"
#include "stock/stockquery.h"

#include "shell/common/boxbehaviour.h"
#include "shell/common/database.h"

#include <QLineEdit>

namespace stock {

TFindProductInfoForm::TFindProductInfoForm(QWidget *parent) : QueryForm(parent, QStringLiteral("物品查询"), {900, 520})
{
    m_name = new QLineEdit(body());
    m_name->setObjectName(QStringLiteral("nameBox"));
    m_category = new QLineEdit(body());
    m_category->setObjectName(QStringLiteral("categoryBox"));
    m_category->setReadOnly(true);
    // The category box can be emptied again from the keyboard.
    shell::onChoose(m_category, [this] { chooseCategory(); }, {Qt::Key_F4, true});
    addBoxLine({{QStringLiteral("物品名称："), m_name}, {QStringLiteral("物品类型："), m_category}}, 1);
    setHint(m_name, QStringLiteral("请在这里输入物品名称，本功能可以模糊查询"));
    setHint(m_category, QStringLiteral("双击这里(或按F4)选择物品类型,不选择则查询所有类型"));

    // Prices are shown with two decimals and quantities with three.
    addGrid({QStringLiteral("物品库存"),
             {{QStringLiteral("物品类型")}, {QStringLiteral("物品编号")}, {QStringLiteral("物品名称")},
              {QStringLiteral("物品规格")}, {QStringLiteral("物品单位"), QStringLiteral("单位")},
              {QStringLiteral("建议销售价"), {}, QStringLiteral("##0.00")},
              {QStringLiteral("最低销售价"), {}, QStringLiteral("##0.00")},
              {QStringLiteral("物品数量"), {}, QStringLiteral("##0.000")},
              {QStringLiteral("条形码")}, {QStringLiteral("仓库")}},
             0,
             {},
             /*find*/ true,
             QStringLiteral("物品在各仓库的库存")});

    addQueryButton(QStringLiteral("按下本按钮将按条件查找物品库存!"), QStringLiteral("查找"));
    shell::ExportOptions exportOptions;
    exportOptions.emptyMessage = QStringLiteral("没有物品库存资料可以导出,谢谢合作!");
    addExportButton(exportOptions);
    addExitButton();
    // Enter in either box runs the query.
    connect(m_name, &QLineEdit::returnPressed, this, &TFindProductInfoForm::runQuery);
    connect(m_category, &QLineEdit::returnPressed, this, &TFindProductInfoForm::runQuery);

    // This first query runs with both boxes empty, so the grid is filled when the form opens.
    runQuery();
}

bool TFindProductInfoForm::runQuery()
{
    // The lambda reads both boxes when showStatement calls it, so the query always uses the
    // current text.
    return showStatement([this] { return stockRowsQuery(shell::database(), m_name->text(), m_category->text()); });
}

bool TFindProductInfoForm::showGoods(const QString &code)
{
    return showStatement([&] { return stockRowsOfGoodsQuery(code); });
}

void TFindProductInfoForm::chooseCategory()
{
    auto *chooser = new TListProDuctObjectForm(this);
    chooser->setCallerTag(QStringLiteral("物品查询"));
    // The outcome of the modal run is not checked. Unlike the goods entry dialog, this form keeps
    // whatever the chooser left in the box.
    shell::runModal(chooser);
}

} // namespace stock
