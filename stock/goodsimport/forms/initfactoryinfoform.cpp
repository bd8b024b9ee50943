/*
 * Builds the goods-import form on shell::ImportForm: two read-only boxes for the category and the
 * warehouse, each filled by a chooser form opened on double-click, plus two hidden boxes that the
 * category chooser also fills. The overridden hooks pass the work to the goods import service.
 * readyToImport holds back until both boxes have text, checkSheet turns the workbook rows into
 * preview rows kept in m_model, and checkSavable and saveRows pass target() and those same rows
 * on. previewHeld disables the two choosers while a preview is held and clears every box once it
 * is dropped.
 */
#include "stock/goodsimport/forms/initfactoryinfoform.h"
#include "stock/forms/listproductobjectform.h"
#include "stock/warehouse/forms/listlibboxform.h"

#include "shell/common/boxbehaviour.h"
#include "shell/common/database.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace stock {

namespace {

const QString kBoxHint = QStringLiteral("请双击选择物品类别和所在仓库.然后导入该物品类别的仓库数据!");

// The preview's own fields, by which the grid names its columns.
const QStringList &goodsImportFields()
{
    // The position of each name is the field index that goodsImportValue switches on: 0 is 物品编号
    // (the generated code) and 8 is 企业编码, which carries the row's barcode.
    static const QStringList f = {QStringLiteral("物品编号"), QStringLiteral("物品名称"), QStringLiteral("物品规格"),
                                  QStringLiteral("物品单位"), QStringLiteral("库存数量"), QStringLiteral("平均成本"),
                                  QStringLiteral("最高库存限额"), QStringLiteral("最低库存限额"), QStringLiteral("企业编码")};
    return f;
}

// Reads one preview cell by field index, in goodsImportFields' order; any index outside 0–8 gives
// an empty QVariant.
QVariant goodsImportValue(const ImportRow &r, int field)
{
    switch (field) {
    case 0: return r.code;
    case 1: return r.name;
    case 2: return r.specs;
    case 3: return r.unit;
    case 4: return r.quantity;
    case 5: return r.cost;
    case 6: return r.upperLimit;
    case 7: return r.lowerLimit;
    case 8: return r.barcode;
    default: return {};
    }
}

shell::ImportTexts goodsImportTexts()
{
    shell::ImportTexts t;
    t.subject = QStringLiteral("物品资料");
    t.importHint = QStringLiteral("按下本按钮将从Excel文件导入物品资料!");
    t.saveHint = QStringLiteral("按下本按钮将保存导入的物品资料!");
    t.templateHint = QStringLiteral("按下本按钮将导出导入文件的格式!");
    t.closeHint = QStringLiteral("按下本按钮将退出仓库数据导入!");
    t.gridName = QStringLiteral("导入的物品");
    t.gridHint = QStringLiteral("请校对导入的物品资料,有问题的行不会保存!");
    t.templateName = QStringLiteral("仓库数据导入模板");
    t.fileDialogTitle = QStringLiteral("报价文件导入");
    t.loaded = QStringLiteral("数据已经导入内存中, 请先校对仓库物品信息是否正确, 若正确请按保存资料即可完成!");
    t.savedStatus = QStringLiteral("物品资料保存成功,共导入%1个物品。");
    t.templateError = QStringLiteral("错误，请确认已经安装EXCEL2000以上程序!");
    t.templateTextFields = {QStringLiteral("企业编码")};
    return t;
}

} // namespace

TInitFactoryInfoForm::TInitFactoryInfoForm(QWidget *parent)
    : ImportForm(parent, QStringLiteral("仓库数据导入"), goodsImportTexts())
{
    resize(900, 560);
    auto *layout = new QVBoxLayout(body());
    auto *boxes = new QGridLayout;
    layout->addLayout(boxes);
    auto makeBox = [this](const QString &name) {
        auto *box = new QLineEdit(body());
        box->setObjectName(name);
        box->setReadOnly(true);
        return box;
    };
    m_category = makeBox(QStringLiteral("categoryBox"));
    m_warehouse = makeBox(QStringLiteral("warehouseBox"));
    // The chooser hands the category's code and last sequence over too.
    m_categoryCode = makeBox(QStringLiteral("categoryCodeBox"));
    m_lastSequence = makeBox(QStringLiteral("lastSequenceBox"));
    // Never shown, but previewHeld clears them along with the visible boxes, so a dropped preview
    // leaves no stale category code or sequence behind.
    m_categoryCode->hide();
    m_lastSequence->hide();
    int column = 0;
    // Lays out row 0 as caption and box pairs, left to right: the category caption in column 0 and
    // its box in 1, the warehouse caption in 2 and its box in 3.
    for (const auto &[text, box] : {std::pair{QStringLiteral("物品类别："), m_category},
                                    std::pair{QStringLiteral("所在仓库："), m_warehouse}}) {
        auto *label = new QLabel(text, body());
        label->setBuddy(box);
        boxes->addWidget(label, 0, column++);
        boxes->addWidget(box, 0, column++);
        setHint(box, kBoxHint);
    }
    shell::onChoose(m_category, [this] { chooseCategory(); });
    shell::onChoose(m_warehouse, [this] { chooseWarehouse(); });

    // The model reads each row's cells through goodsImportValue, keyed by the field names, so the
    // grid columns below are matched by name.
    m_model = new shell::ImportRowsOf<ImportRow>(goodsImportFields(), goodsImportValue, this);
    const QStringList titles = goodsImportTitles();
    // The problem beside the code, where it is seen without scrolling.
    shell::GridColumn problem{QStringLiteral("问题")};
    problem.width = 300;
    QList<shell::GridColumn> templateColumns;
    // Template column i pairs field i+1 with title i, skipping 物品编号, which the import generates
    // rather than reads. For example, i = 0 pairs 物品名称 with titles[0]. There are nine fields and
    // eight titles, so the last pair, i = 7, reaches 企业编码.
    for (int i = 0; i < titles.size(); ++i)
        templateColumns.append({goodsImportFields()[i + 1], titles[i]});
    // The grid shows the code first, the problem beside it, then the sheet's columns under their
    // workbook titles, and last the row's number in the sheet.
    setUpImport(layout, m_model,
                {{QStringLiteral("物品编号")},
                 problem,
                 {QStringLiteral("物品名称"), titles[0]},
                 {QStringLiteral("物品规格"), titles[1]},
                 {QStringLiteral("物品单位"), titles[2]},
                 {QStringLiteral("库存数量"), titles[3], QStringLiteral("##0.000")},
                 {QStringLiteral("平均成本"), titles[4], QStringLiteral("##0.0000")},
                 {QStringLiteral("最高库存限额"), titles[5], QStringLiteral("##0.000")},
                 {QStringLiteral("最低库存限额"), titles[6], QStringLiteral("##0.000")},
                 {QStringLiteral("企业编码"), titles[7]},
                 {QStringLiteral("行号"), QStringLiteral("表中行号")}},
                templateColumns);
    // Enter moves from the category box to the warehouse box and then to the import button.
    setEnterChain({m_category, m_warehouse}, importButton());
}

const QList<ImportRow> &TInitFactoryInfoForm::rows() const
{
    return m_model->rows();
}

ImportTarget TInitFactoryInfoForm::target() const
{
    // Returns the boxes' text untrimmed; the service trims the text when it checks and uses it.
    return {m_category->text(), m_warehouse->text()};
}

void TInitFactoryInfoForm::chooseCategory()
{
    auto *chooser = new TListProDuctObjectForm(this);
    chooser->setCallerTag(QStringLiteral("仓库资料导入"));
    shell::runModal(chooser);
}

void TInitFactoryInfoForm::chooseWarehouse()
{
    auto *chooser = new TListLibBoxForm(this);
    chooser->setCallerTag(QStringLiteral("仓库资料导入"));
    shell::runModal(chooser);
}

int TInitFactoryInfoForm::sheetColumns() const
{
    // The sheet is read with as many columns as the template has titles, eight.
    return int(goodsImportTitles().size());
}

bool TInitFactoryInfoForm::readyToImport()
{
    // Text of only blanks counts as empty, matching the service's own trimmed check.
    if (!m_category->text().trimmed().isEmpty() && !m_warehouse->text().trimmed().isEmpty())
        return true;
    shell::Messages::warning(this, QStringLiteral("请先双击选择物品类别和所在仓库.再导入仓库物品资料!"));
    return false;
}

void TInitFactoryInfoForm::checkSheet(const QList<shell::WorkbookRow> &rows, const shell::ImportProgress &progress)
{
    // Replaces every preview row with a fresh preview. previewGoodsImport throws store::RuleError
    // when the target is blank or the category is no longer found, so in that case the rows are
    // not replaced.
    m_model->setRows(previewGoodsImport(shell::database(), target(), rows, progress).rows);
}

void TInitFactoryInfoForm::checkSavable()
{
    // Throws store::RuleError when the target is blank or no row is free of problems; nothing is
    // written here.
    checkGoodsImport(target(), m_model->rows());
}

int TInitFactoryInfoForm::saveRows(const shell::ImportProgress &progress)
{
    // Returns the count of codes handed out, which is the number of goods written.
    return int(saveGoodsImport(shell::database(), target(), m_model->rows(), shell::currentOperator().name, progress)
                   .codes.size());
}

void TInitFactoryInfoForm::previewHeld(bool held)
{
    // Dropping the preview empties all four boxes, so the next import starts by choosing the
    // category and the warehouse again.
    if (!held)
        for (QLineEdit *box : {m_category, m_categoryCode, m_lastSequence, m_warehouse})
            box->clear();
    m_category->setEnabled(!held);
    m_warehouse->setEnabled(!held);
}

} // namespace stock
