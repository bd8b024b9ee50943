/*
 * Shows one decoration note read-only: sixteen labelled boxes at the top, sixteen at the bottom, a
 * grid of its job lines with a summed 金额合计 footer, and a red unpaid mark. The constructor lays out
 * the boxes from headerBoxes and bottomBoxes. showNote fills them from the same pairs, so each
 * pair ties a box label to the header column it shows. printNote and the archive button both use
 * m_number, which only a successful showNote sets.
 */
#include "workshop/decoration/forms/listrepairinfoform.h"

#include "shell/core/linemodel.h"
#include "print/forms/preview.h"
#include "print/layouts/decorationnote.h"
#include "shell/common/notearchive.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/formregistry.h"
#include "shell/common/servicecall.h"
#include "store/db.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace workshop {

namespace {

// Box label → header column, in the order laid out (four boxes a row).
const QList<QPair<QString, QString>> &headerBoxes()
{
    // Label and column differ only where the screen wording does: 手机 shows 联系手机. Pair i goes to
    // row 1 + i / 4 because row 0 holds the number line; e.g. 车型 (i = 5) lands at row 2, column 2.
    static const QList<QPair<QString, QString>> boxes = {
        {"服务部门", "服务部门"}, {"接收时间", "接收时间"}, {"取车时间", "取车时间"}, {"实际单号", "实际单号"},
        {"车牌号码", "车牌号码"}, {"车型", "车型"}, {"颜色", "颜色"}, {"里程数", "里程数"},
        {"车架码", "车架码"}, {"机头码", "机头码"}, {"托修单位", "托修单位"}, {"联系人", "联系人"},
        {"联系电话", "联系电话"}, {"手机", "联系手机"}, {"接车员", "接车员"}, {"接车前检查：", "接车前检查"},
    };
    return boxes;
}

const QList<QPair<QString, QString>> &bottomBoxes()
{
    // The label 装璜员 reads the column 装簧员. This grid starts at row 0, so 检验员 (i = 15) sits at row
    // 3, column 6.
    static const QList<QPair<QString, QString>> boxes = {
        {"保修项目一", "保修项目一"}, {"保修期一", "保修期一"}, {"保修项目二", "保修项目二"}, {"保修期二", "保修期二"},
        {"保修项目三", "保修项目三"}, {"保修期三", "保修期三"}, {"机修员", "机修员"}, {"冷电员", "冷电员"},
        {"板喷员", "板喷员"}, {"装璜员", "装簧员"}, {"美容员", "美容员"}, {"检验员1", "检验员1"},
        {"检验员2", "检验员2"}, {"检验员3", "检验员3"}, {"检验员4", "检验员4"}, {"检验员", "检验员"},
    };
    return boxes;
}

// Formats a header value for a box: null becomes empty, QDate and QDateTime values become
// yyyy-MM-dd, and anything else becomes its string.
QString shown(const QVariant &v)
{
    if (v.isNull())
        return {};
    // The conversion runs for every value but is used only when the value's type is QDate or
    // QDateTime; a date stored as text is shown as that text.
    const QDate d = store::toDate(v);
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

} // namespace

TListRepairInfoForm::TListRepairInfoForm(QWidget *parent)
    : NoteDisplayForm(parent, QStringLiteral("装璜单信息显示"), false)
{
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(QStringLiteral("装璜单编号："), this));
    m_numberLabel = new QLabel(this);
    m_numberLabel->setAccessibleName(QStringLiteral("装璜单编号"));
    numberRow->addWidget(m_numberLabel);
    m_unpaid = new QLabel(QStringLiteral("（未付款）"), this);
    m_unpaid->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_unpaid->hide();
    numberRow->addWidget(m_unpaid);
    numberRow->addStretch();
    m_top->addLayout(numberRow, 0, 0, 1, 8);
    const auto &top = headerBoxes();
    for (int i = 0; i < top.size(); ++i)
        addBox(m_top, 1 + i / 4, (i % 4) * 2, top[i].first);
    const auto &bottom = bottomBoxes();
    for (int i = 0; i < bottom.size(); ++i)
        addBox(m_bottom, i / 4, (i % 4) * 2, bottom[i].first);

    using shell::LineField;
    // The text fields are declared against 装簧单子表 columns, while 工时费, 物品单价, 物品数量 and 金额合计 are typed
    // as Money or Number instead.
    m_jobLines = new shell::LineModel({LineField::column(QStringLiteral("装簧单子表"), QStringLiteral("托收项目")),
                                       {QStringLiteral("工时费"), LineField::Money},
                                       LineField::column(QStringLiteral("装簧单子表"), QStringLiteral("标料编号")),
                                       LineField::column(QStringLiteral("装簧单子表"), QStringLiteral("物品名称")),
                                       LineField::column(QStringLiteral("装簧单子表"), QStringLiteral("单位")),
                                       {QStringLiteral("物品单价"), LineField::Number},
                                       {QStringLiteral("物品数量"), LineField::Number},
                                       {QStringLiteral("金额合计"), LineField::Money},
                                       LineField::column(QStringLiteral("装簧单子表"), QStringLiteral("备注"))},
                                      this);
    shell::DataGrid *grid = lineGrid();
    grid->setAccessibleName(QStringLiteral("装璜项目"));
    grid->setModel(m_jobLines);
    // Each entry names a model field. Where a second text is given, it is the heading shown: 托收项目
    // appears as 托修项目 and 标料编号 as 材料编号.
    grid->setColumns({{QStringLiteral("托收项目"), QStringLiteral("托修项目")},
                      {QStringLiteral("工时费"), {}, QStringLiteral("##0.00")},
                      {QStringLiteral("标料编号"), QStringLiteral("材料编号"), {}, Qt::AlignCenter},
                      {QStringLiteral("物品名称")},
                      {QStringLiteral("单位"), {}, {}, Qt::AlignCenter},
                      {QStringLiteral("物品单价"), QStringLiteral("单价"), QStringLiteral("##0.00")},
                      {QStringLiteral("物品数量"), QStringLiteral("数量"), {}, Qt::AlignCenter},
                      {QStringLiteral("金额合计"), QStringLiteral("总金额"), QStringLiteral("##0.00")},
                      {QStringLiteral("备注")}});
    grid->setFooter(QStringLiteral("托收项目"), shell::FooterCell::label(QStringLiteral("总    计")));
    // The sum covers the lines in the model and is recomputed only when showNote calls
    // refreshFooter after loading.
    grid->setFooter(QStringLiteral("金额合计"), shell::FooterCell::sum(QStringLiteral("##0.00")));
    grid->setReadOnly(true);

    connect(addButton(QStringLiteral("打印"), QStringLiteral("按下本按钮将打印装璜单!")), &QPushButton::clicked, this,
            &TListRepairInfoForm::printNote);
    shell::addOpenArchiveButton(this, [this] { return m_number; });
    addExitButton(QStringLiteral("按下本按钮将退出!"));
}

bool TListRepairInfoForm::showNote(const QString &number)
{
    DecorationNote note;
    // note is assigned only if the load completes. Otherwise it keeps its empty header, and
    // showNote returns false.
    shell::callService(this, [&] { note = loadDecorationNote(shell::database(), number); });
    m_found = note.isFound();
    // On a missing note only m_found changes: the previous number, boxes and lines stay on screen,
    // and printing still uses the previous number.
    if (!m_found)
        return false;
    m_number = number;
    m_numberLabel->setText(number);
    for (const auto &[label, column] : headerBoxes())
        setBox(label, shown(note.header.value(column)));
    for (const auto &[label, column] : bottomBoxes())
        setBox(label, shown(note.header.value(column)));
    // Cleared first so a second showNote on the same form does not add to the previous note's
    // lines. The footer is refreshed only after every line is in.
    m_jobLines->clear();
    for (const QVariantMap &line : note.lines)
        m_jobLines->appendLine(line);
    lineGrid()->refreshFooter();
    // Set on every successful showNote, so a paid note hides the mark left by an unpaid one shown
    // earlier.
    m_unpaid->setVisible(!note.paid);
    return true;
}

bool TListRepairInfoForm::isUnpaidShown() const
{
    return !m_unpaid->isHidden();
}

void TListRepairInfoForm::printNote()
{
    // Nothing is printed before a note has been shown. The pages are built inside the preview's
    // callback, which reads m_number at that moment.
    if (m_number.isEmpty())
        return;
    print::previewPages(this, [this] { return decorationNotePages(shell::database(), m_number); }, {},
                        QMessageBox::Warning);
}

void registerDecorationForms()
{
    // Registers the form under its class name, the name other forms use to open it.
    shell::registerFormClass<TListRepairInfoForm>({"TListRepairInfoForm"});
}

} // namespace workshop
