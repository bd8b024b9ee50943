#include "stock/goodsimport/forms/initfactoryinfoform.h"
#include "stock/forms/listproductobjectform.h"
#include "stock/warehouse/forms/listlibboxform.h"

#include "shell/common/boxbehaviour.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridexport.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/savepath.h"
#include "shell/common/servicecall.h"
#include "shell/core/workbook.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

// The preview rows for the grid, by field name.
class ImportRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    static const QStringList &fields()
    {
        static const QStringList f = {QStringLiteral("物品编号"), QStringLiteral("物品名称"), QStringLiteral("物品规格"),
                                      QStringLiteral("物品单位"), QStringLiteral("库存数量"), QStringLiteral("平均成本"),
                                      QStringLiteral("最高库存限额"), QStringLiteral("最低库存限额"), QStringLiteral("企业编码"),
                                      QStringLiteral("行号"), QStringLiteral("问题")};
        return f;
    }
    void setRows(const QList<ImportRow> &rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    const QList<ImportRow> &rows() const { return m_rows; }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(fields().size()); }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole) && section < fields().size())
            return fields()[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const ImportRow &r = m_rows[index.row()];
        if (role == Qt::ForegroundRole)
            return r.ok() ? QVariant() : QVariant(QBrush(Qt::red));
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        switch (index.column()) {
        case 0: return r.code;
        case 1: return r.name;
        case 2: return r.specs;
        case 3: return r.unit;
        case 4: return r.quantity;
        case 5: return r.cost;
        case 6: return r.upperLimit;
        case 7: return r.lowerLimit;
        case 8: return r.barcode;
        case 9: return r.sheetRow;
        case 10: return r.problem;
        default: return {};
        }
    }

private:
    QList<ImportRow> m_rows;
};

namespace {

TInitFactoryInfoForm::FileChooser &fileChooser()
{
    static TInitFactoryInfoForm::FileChooser chooser;
    return chooser;
}

const QString kBoxHint = QStringLiteral("请双击选择物品类别和所在仓库.然后导入该物品类别的仓库数据!");

// A progress dialog over the form for one phase of long work.
class Progress {
public:
    Progress(QWidget *parent, const QString &text, int maximum)
        : m_dialog(text, QStringLiteral("取消"), 0, qMax(1, maximum), parent)
    {
        m_dialog.setWindowTitle(QStringLiteral("仓库数据导入"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(300);
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
    }
    bool step(int value)
    {
        m_dialog.setValue(value);
        QCoreApplication::processEvents();
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

void TInitFactoryInfoForm::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

TInitFactoryInfoForm::TInitFactoryInfoForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("仓库数据导入"))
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
    m_categoryCode->hide();
    m_lastSequence->hide();
    int column = 0;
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

    m_model = new ImportRowsModel(this);
    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("导入的物品"));
    const QStringList titles = goodsImportTitles();
    // The problem beside the code, where it is seen without scrolling.
    shell::GridColumn problem{QStringLiteral("问题")};
    problem.width = 300;
    m_grid->setColumns({{QStringLiteral("物品编号")},
                        problem,
                        {QStringLiteral("物品名称"), titles[0]},
                        {QStringLiteral("物品规格"), titles[1]},
                        {QStringLiteral("物品单位"), titles[2]},
                        {QStringLiteral("库存数量"), titles[3], QStringLiteral("##0.000")},
                        {QStringLiteral("平均成本"), titles[4], QStringLiteral("##0.0000")},
                        {QStringLiteral("最高库存限额"), titles[5], QStringLiteral("##0.000")},
                        {QStringLiteral("最低库存限额"), titles[6], QStringLiteral("##0.000")},
                        {QStringLiteral("企业编码"), titles[7]},
                        {QStringLiteral("行号"), QStringLiteral("表中行号")}});
    m_grid->setModel(m_model);
    m_grid->setFindEnabled(true);
    layout->addWidget(m_grid, 1);
    setHint(m_grid, QStringLiteral("请校对导入的物品资料,有问题的行不会保存!"));

    // The template: the eight titles of the sheet, no rows.
    m_templateModel = new ImportRowsModel(this);
    m_template = new shell::DataGrid(body());
    m_template->setAccessibleName(QStringLiteral("仓库数据导入模板"));
    QList<shell::GridColumn> templateColumns;
    for (int i = 0; i < titles.size(); ++i)
        templateColumns.append({ImportRowsModel::fields()[i + 1], titles[i]});
    m_template->setColumns(templateColumns);
    m_template->setModel(m_templateModel);
    m_template->hide();

    m_import = addButton(QStringLiteral("数据导入"), QStringLiteral("按下本按钮将从Excel文件导入物品资料!"));
    m_save = addButton(QStringLiteral("保存资料"), QStringLiteral("按下本按钮将保存导入的物品资料!"));
    QPushButton *templateButton = addButton(QStringLiteral("格式导出"), QStringLiteral("按下本按钮将导出导入文件的格式!"));
    QPushButton *close = addButton(QStringLiteral("关闭"), QStringLiteral("按下本按钮将退出仓库数据导入!"));
    connect(m_import, &QPushButton::clicked, this, &TInitFactoryInfoForm::importData);
    connect(m_save, &QPushButton::clicked, this, &TInitFactoryInfoForm::saveData);
    connect(templateButton, &QPushButton::clicked, this, &TInitFactoryInfoForm::exportTemplate);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    setEnterChain({m_category, m_warehouse}, m_import);
}

const QList<ImportRow> &TInitFactoryInfoForm::rows() const
{
    return m_model->rows();
}

ImportTarget TInitFactoryInfoForm::target() const
{
    return {m_category->text(), m_warehouse->text()};
}

void TInitFactoryInfoForm::setRows(const QList<ImportRow> &rows)
{
    m_model->setRows(rows);
}

void TInitFactoryInfoForm::setSelecting(bool selecting)
{
    m_category->setEnabled(selecting);
    m_warehouse->setEnabled(selecting);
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

void TInitFactoryInfoForm::importData()
{
    if (!shell::Messages::question(this, QStringLiteral("您真的要进行数据导入操作吗？"), QStringLiteral("警告信息")))
        return;
    if (m_category->text().trimmed().isEmpty() || m_warehouse->text().trimmed().isEmpty()) {
        shell::Messages::warning(this, QStringLiteral("请先双击选择物品类别和所在仓库.再导入仓库物品资料!"));
        return;
    }
    const QString path = fileChooser()
        ? fileChooser()(this)
        // Starts where the template was exported to.
        : QFileDialog::getOpenFileName(this, QStringLiteral("报价文件导入"), shell::lastSaveFolder(),
                                       QStringLiteral("EXCEL或CSV文件 (*.xlsx *.xls *.csv);;所有文件 (*)"));
    if (path.isEmpty())
        return;

    // A new reading replaces the preview whatever becomes of it: never half of one.
    setRows({});
    shell::WorkbookRead read;
    {
        // Each progress dialog is gone before any message about its work is shown.
        Progress progress(this, QStringLiteral("正在读取工作簿..."), 1000);
        shell::WorkbookOptions options;
        options.columns = int(goodsImportTitles().size());
        options.progress = [&](int permille) { return progress.step(permille); };
        read = shell::readWorkbook(path, options);
    }
    if (!read.ok()) {
        if (read.cancelled)
            showStatus(read.error);
        else
            shell::Messages::warning(this, read.error);
        return;
    }
    ImportPreview preview;
    const bool checked = shell::callService(this, [&] {
        Progress progress(this, QStringLiteral("正在检查物品资料..."), int(read.rows.size()) * 2);
        preview = previewGoodsImport(shell::database(), target(), read.rows,
                                     [&](int done, int) { return progress.step(done); });
    });
    if (!checked)
        return;
    setRows(preview.rows);
    setSelecting(false);
    shell::Messages::info(this, QStringLiteral("数据已经导入内存中, 请先校对仓库物品信息是否正确, 若正确请按保存资料即可完成!"));
    showStatus(QStringLiteral("共%1行物品资料,其中%2行有问题(见问题列),保存时不导入。")
                   .arg(preview.rows.size()).arg(preview.problems()));
}

void TInitFactoryInfoForm::saveData()
{
    const QList<ImportRow> rows = m_model->rows();
    if (!shell::callService(this, [&] { checkGoodsImport(target(), rows); }))
        return;
    int problems = 0, savable = 0;
    for (const ImportRow &r : rows)
        (r.ok() ? savable : problems) += 1;
    if (problems > 0
        && !shell::Messages::question(this, QStringLiteral("有%1行物品资料有问题,不会导入;保存其余的%2行吗？").arg(problems).arg(savable)))
        return;
    ImportSaved saved;
    const bool done = shell::callService(this, [&] {
        Progress progress(this, QStringLiteral("正在保存物品资料..."), savable);
        saved = saveGoodsImport(shell::database(), target(), rows, shell::currentOperator().name,
                                [&](int n, int) { return progress.step(n); });
    });
    if (!done)
        return;     // rolled back; the preview stays for another try
    setRows({});
    for (QLineEdit *box : {m_category, m_categoryCode, m_lastSequence, m_warehouse})
        box->clear();
    setSelecting(true);
    showStatus(QStringLiteral("物品资料保存成功,共导入%1个物品。").arg(saved.codes.size()));
}

void TInitFactoryInfoForm::exportTemplate()
{
    shell::ExportOptions options;
    options.titlesWhenEmpty = true;
    options.errorText = QStringLiteral("错误，请确认已经安装EXCEL2000以上程序!");
    options.textFields = {QStringLiteral("企业编码")};
    shell::exportGrid(m_template, options);
}

} // namespace stock
