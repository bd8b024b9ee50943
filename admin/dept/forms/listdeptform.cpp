/*
 * The 部门列表 chooser lists departments and hands the chosen one to the form that opened it.
 * targets() maps each opener's title to three things: the object name of the box that receives the
 * department name, what focus does next, and an optional callback run with the chosen row. Typing
 * narrows the list over code, name, phone and contact, using the same query that
 * departmentListQuery gives for the full list.
 */
#include "admin/dept/forms/listdeptform.h"
#include "admin/dept/deptservice.h"

#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/servicecall.h"

#include <QPushButton>

namespace admin {

namespace {

// "用户管理": the new operator's code goes with the department.
void proposeOperatorCodeTo(QWidget *opener, const QVariantMap &row)
{
    // Errors show as Critical; a throw from proposeOperatorCode leaves the opener's code box
    // unchanged.
    shell::callService(opener, [&] {
        const OperatorCodeProposal p = proposeOperatorCode(shell::database(), row.value(QStringLiteral("部门名称")).toString());
        // The opener's codeBox receives the full code; an opener without such a child gets nothing
        // here.
        if (QWidget *codeBox = opener->findChild<QWidget *>(QStringLiteral("codeBox")))
            shell::setBoxText(codeBox, p.code);
        // An opener that is an OperatorCodeReceiver also receives the department code and the
        // sequence as separate values.
        if (auto *receiver = dynamic_cast<OperatorCodeReceiver *>(opener))
            receiver->operatorCodeProposed(p.departmentCode, p.sequence);
    }, {QMessageBox::Critical});
}

} // namespace

const QList<shell::ChooserTarget> &TListDeptForm::targets()
{
    using T = shell::ChooserTarget;
    // Built once on the first call and kept for the program's life, since callers hold the
    // returned reference.
    static const QList<T> table = [] {
        QList<T> t = {
            {QStringLiteral("用户管理"), QStringLiteral("deptBox"), T::None, &proposeOperatorCodeTo},
            {QStringLiteral("物品入库"), QStringLiteral("supplierBox"), T::FocusNext, {}},
            {QStringLiteral("物品出库"), QStringLiteral("receiverBox"), T::FocusNext, {}},
            {QStringLiteral("物品入库统计"), QStringLiteral("inSupplierBox"), T::FocusBox, {}},
            {QStringLiteral("物品出库统计"), QStringLiteral("outReceiverBox"), T::FocusBox, {}},
            {QStringLiteral("收费月结"), QStringLiteral("deptBox"), T::None, {}},
            {QStringLiteral("收费查询"), QStringLiteral("deptBox"), T::None, {}},
            {QStringLiteral("收费录入"), QStringLiteral("deptBox"), T::None, {}},
            {QStringLiteral("库存初始化"), QStringLiteral("warehouseBox"), T::None, {}},
            {QStringLiteral("洗车单查询"), QStringLiteral("deptBox"), T::None, {}},
            {QStringLiteral("洗车单查询2"), QStringLiteral("deptBox2"), T::None, {}},
            {QStringLiteral("会员卡查询"), QStringLiteral("deptBox"), T::None, {}},
            {QStringLiteral("客户消费清单"), QStringLiteral("deptBox"), T::None, {}},
        };
        // Adds the openers 调拨入库情况统计1 to 4, each filling its own box, transferBox1 to transferBox4.
        for (int i = 1; i <= 4; ++i)
            t.append({QStringLiteral("调拨入库情况统计%1").arg(i), QStringLiteral("transferBox%1").arg(i), T::None, {}});
        return t;
    }();
    return table;
}

TListDeptForm::TListDeptForm(QWidget *opener)
    : ChooserForm(opener, QStringLiteral("部门列表"), QStringLiteral("部门名称"), targets())
{
    resize(520, 360);
    setHint(chooseButton(), QStringLiteral("按下本按钮将选择选中的分支机构!"));
    setHint(exitButton(), QStringLiteral("按下本按钮将退出分支机构选择!"));
    grid()->setColumns({{QStringLiteral("部门编号")}, {QStringLiteral("部门名称")},
                        {QStringLiteral("部门电话")}, {QStringLiteral("联系人")}});
    // Each change to the typed text reruns the list query, narrowed over the four shown columns.
    searchAsYouType([](const QString &text) {
        return store::narrowList(shell::database(), departmentListQuery(),
                                 {QStringLiteral("部门编号"), QStringLiteral("部门名称"), QStringLiteral("部门电话"),
                                  QStringLiteral("联系人")},
                                 text);
    });
    shell::callService(this, [this] {
        const store::ListQuery query = departmentListQuery();
        grid()->showQuery(shell::database(), query.sql, query.params);
    });
}

} // namespace admin
