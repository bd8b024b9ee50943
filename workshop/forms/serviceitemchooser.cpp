#include "workshop/forms/serviceitemchooser.h"
#include "workshop/serviceitems.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/core/linemodel.h"
#include "shell/common/servicecall.h"

#include <QBoxLayout>
#include <QPushButton>

namespace workshop {

namespace {
const QString kChooserCategory = QStringLiteral("服务项目类别");
const QString kChooserItemName = QStringLiteral("服务项目名称");
const QString kChooserFee = QStringLiteral("服务收费金额");
} // namespace

QList<shell::ChooserTarget> TListServiceItemForm::targets()
{
    return {
        {QStringLiteral("托收单录入"), kServiceItemBox, shell::ChooserTarget::None,
         [](QWidget *opener, const QVariantMap &row) {
             if (QWidget *fee = opener->findChild<QWidget *>(kLabourFeeBox)) {
                 const QVariant v = row.value(kChooserFee);
                 shell::setBoxText(fee, v.isNull() ? QString() : store::Money::fromVariant(v).toString2());
             }
         }},
        {QStringLiteral("维修业务统计"), kServiceItemBox},
    };
}

TListServiceItemForm::TListServiceItemForm(QWidget *opener)
    : ChooserForm(opener, QStringLiteral("服务项目清单"), kChooserItemName, targets())
{
    resize(620, 420);
    m_categories = new shell::LineModel({shell::LineField::column(QStringLiteral("服务项目类别信息表"), kChooserCategory)}, this);
    m_items = new shell::LineModel({shell::LineField::column(QStringLiteral("服务项目信息表"), kChooserItemName),
                                    {kChooserFee, shell::LineField::Money}},
                                   this);

    // Categories at the left of the item grid.
    auto *outer = qobject_cast<QBoxLayout *>(body()->layout());
    outer->removeWidget(grid());
    auto *row = new QHBoxLayout;
    m_categoryGrid = new shell::DataGrid(body());
    m_categoryGrid->setAccessibleName(QStringLiteral("服务类别"));
    m_categoryGrid->setModel(m_categories);
    m_categoryGrid->setColumns({{kChooserCategory, QStringLiteral("服务类别"), {}, {}, false, false, 140}});
    row->addWidget(m_categoryGrid, 1);
    row->addWidget(grid(), 2);
    outer->addLayout(row);

    grid()->setModel(m_items);
    grid()->setColumns({{kChooserItemName, QStringLiteral("维修项目名称"), {}, {}, false, false, 220},
                        {kChooserFee, QStringLiteral("工时费"), QStringLiteral("##0.00")}});
    setHint(chooseButton(), QStringLiteral("按下本按钮将选择服务项目!"));
    setHint(exitButton(), QStringLiteral("按下本按钮将退出!"));
    setStatusBarHint(QStringLiteral("操作提示信息显示栏"));

    shell::callService(this, [&] {
        for (const QString &name : serviceCategories(shell::database()))
            m_categories->appendLine({{kChooserCategory, name}});
    });
    connect(m_categoryGrid, &shell::DataGrid::currentRowChanged, this, &TListServiceItemForm::loadItems);
    if (m_categories->lineCount() > 0)
        m_categoryGrid->setCurrentRow(0);
}

void TListServiceItemForm::loadItems()
{
    m_items->clear();
    const int row = m_categoryGrid->currentRow();
    if (row < 0)
        return;
    shell::callService(this, [&] {
        for (const ServiceItem &i : serviceItems(shell::database(), m_categories->value(row, kChooserCategory).toString()))
            m_items->appendLine({{kChooserItemName, i.name}, {kChooserFee, i.fee ? i.fee->toVariant() : QVariant()}});
    });
    if (m_items->lineCount() > 0)
        grid()->setCurrentRow(0);
}

} // namespace workshop
