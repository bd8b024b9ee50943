#pragma once
// Helpers of the goods import tests: workbooks written with libxlsxwriter, the committed
// .xls fixture; sheet rows made cell by cell come from sheetcells.h.

#include "stock/goodsimport/goodsimportservice.h"
#include "tests/goodsimport/sheetcells.h"

#include <QFile>
#include <QString>
#include <QVariant>
#include <xlsxwriter.h>

namespace importtest {

// The rows of tests/goodsimport/fixtures/goods.xls (see make_goods_xls.py), as plain values.
inline QList<QVariantList> fixtureValues()
{
    const QVariant none;
    return {
        {QStringLiteral("物品名称及规格(物品全称)"), QStringLiteral("包装规格"), QStringLiteral("单位"), QStringLiteral("库存数量"),
         QStringLiteral("单价"), QStringLiteral("最高库存限额"), QStringLiteral("最低库存限额"), QStringLiteral("条形码")},
        {QStringLiteral("美孚1号机油"), QStringLiteral("4L"), QStringLiteral("桶"), 10, 45.5, 100, 5, 6901234567892.0},
        {QStringLiteral("壳牌机油"), QStringLiteral("1L"), QStringLiteral("瓶"), QStringLiteral(" 12.5 "), 30, none, none, QStringLiteral("0012345")},
        {QStringLiteral("嘉实多机油"), none, QStringLiteral("桶"), QStringLiteral("十个"), 20, none, none, none},
        {none, none, none, none, none, none, none, none},
        {QStringLiteral("O'Neil 机油"), QStringLiteral("5L"), QStringLiteral("桶"), 3, 88.8888, 50, 60, none},
        {QStringLiteral("美孚1号机油"), QStringLiteral("4L"), QStringLiteral("桶"), 1, 45.5, none, none, none},
    };
}

// Writes rows of plain values as the first sheet of an .xlsx (a second sheet follows).
inline bool writeXlsx(const QString &path, const QList<QVariantList> &rows)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, "物品");
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant &v = rows[r][c];
            if (!v.isValid())
                continue;
            if (v.typeId() == QMetaType::QString)
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
            else
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
        }
    lxw_worksheet *other = workbook_add_worksheet(book, "其他");
    worksheet_write_string(other, 0, 0, "不是第一个", nullptr);
    return workbook_close(book) == LXW_NO_ERROR;
}

inline QString fixturePath(const QString &name)
{
    return QStringLiteral(JC_GOODSIMPORT_FIXTURES "/") + name;
}

} // namespace importtest
