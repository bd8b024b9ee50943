#pragma once
// A refusal of a business rule (a name left empty, a code used up, a right missing): the
// message the user is shown, where one box or grid column is at fault its label (so the
// form can put the focus back there), and the caption of the message box when it is not
// the standard one. Database failures are store::DbError instead.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <stdexcept>

namespace store {

class RuleError : public std::runtime_error {
public:
    explicit RuleError(const QString &message, const QString &field = {}, const QString &messageCaption = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_field(field), m_caption(messageCaption) {}
    const QString &message() const { return m_message; }
    const QString &field() const { return m_field; }
    const QString &messageCaption() const { return m_caption; }

private:
    QString m_message;
    QString m_field;
    QString m_caption;
};

// Refuses a text wider than `bytes` GBK bytes, naming the box by its label:
// "部门名称最长50个字节(25个汉字),请重新输入!".
void requireGbkWidth(const QString &text, int bytes, const QString &label);

// The check of a row before it is written: each text value against its column of
// `table` (widths from the schema), in the order given; the first one too wide is
// refused with requireGbkWidth's text. The box is named by its label from `labels`,
// or by the column's name where the two are the same. Values that are not text are
// passed over.
//
//   store::requireColumnWidths(QStringLiteral("物品信息表"), {"物品名称", "条形码"}, {g.name, g.barcode},
//                              {{"物品名称", "物品全称"}});
void requireColumnWidths(const QString &table, const QStringList &columns, const QVariantList &values,
                         const QHash<QString, QString> &labels = {});

} // namespace store
