#pragma once
// Boxes are found by the text of their label, as a person (and a screen reader) finds them:
// "物品数量" also finds a label "物品数量：", "&B保存" reads "保存".

#include <QString>

class QWidget;

namespace shell {

// The label or caption without its "&" mnemonic, blanks and trailing colon.
QString plainLabel(QString text);

// The box under root whose label (a QLabel with that buddy) reads text, or nullptr.
QWidget *boxByLabel(QWidget *root, const QString &text);

} // namespace shell
