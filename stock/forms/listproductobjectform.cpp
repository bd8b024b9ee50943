/*
 * Builds the goods category chooser: the grid lists code and name plus a hidden 最后编号 column.
 * Typing narrows the rows on code and name. Three caller tags receive the chosen category name in
 * their opener's categoryBox; for 仓库资料导入 a handler copies three fields of the row into the
 * opener's boxes instead.
 */
#include "stock/forms/listproductobjectform.h"
#include "stock/stockquery.h"

#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/servicecall.h"

#include <QPushButton>

namespace stock {

namespace {
// "仓库资料导入": the import keeps the category's code, name and last sequence.
void handToImport(QWidget *opener, const QVariantMap &row)
{
    // Each box is looked up by object name among the opener's children, and a box the opener lacks
    // is skipped.
    const QList<QPair<QString, QString>> boxes = {{QStringLiteral("categoryCodeBox"), QStringLiteral("物品类别编号")},
                                                  {QStringLiteral("categoryBox"), QStringLiteral("物品类别")},
                                                  {QStringLiteral("lastSequenceBox"), QStringLiteral("最后编号")}};
    for (const auto &[box, field] : boxes)
        if (QWidget *w = opener->findChild<QWidget *>(box))
            shell::setBoxText(w, row.value(field).toString());
}
} // namespace

const QList<shell::ChooserTarget> &TListProDuctObjectForm::targets()
{
    using T = shell::ChooserTarget;
    // The import entry has no box name because handToImport fills its boxes itself.
    static const QList<T> table = {
        {QStringLiteral("物品设置"), QStringLiteral("categoryBox"), T::None, {}},
        {QStringLiteral("仓库资料导入"), QString(), T::None, &handToImport},
        {QStringLiteral("仓库盘点"), QStringLiteral("categoryBox"), T::None, {}},
        {QStringLiteral("物品查询"), QStringLiteral("categoryBox"), T::None, {}},
    };
    return table;
}

TListProDuctObjectForm::TListProDuctObjectForm(QWidget *opener)
    : ChooserForm(opener, QStringLiteral("物品类别清单"), QStringLiteral("物品类别"), targets())
{
    resize(420, 380);
    setHint(chooseButton(), QStringLiteral("按下本按钮将选择选中的物品类别!"));
    setHint(exitButton(), QStringLiteral("按下本按钮将退出物品类别选择!"));
    // 最后编号 is hidden but stays in the row, so handToImport can read it.
    shell::GridColumn last{QStringLiteral("最后编号")};
    last.hidden = true;
    grid()->setColumns({{QStringLiteral("物品类别编号")}, {QStringLiteral("物品类别")}, last});
    // Narrows the category list on its code and name columns, re-running categoryListQuery with
    // the typed text.
    searchAsYouType([](const QString &text) {
        return store::narrowList(shell::database(), categoryListQuery(),
                                 {QStringLiteral("物品类别编号"), QStringLiteral("物品类别")}, text);
    });
    shell::callService(this, [&] {
        const store::ListQuery query = categoryListQuery();
        grid()->showQuery(shell::database(), query.sql, query.params);
    });
}

} // namespace stock
