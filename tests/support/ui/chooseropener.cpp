/*
 * Builds a FunctionForm whose body holds one empty QLineEdit per given name, chained for Enter in
 * the given order, and reads the boxes back by object name.
 */
#include "tests/support/ui/chooseropener.h"

#include <QLineEdit>

namespace testsupport::ui {

ChooserOpener::ChooserOpener(QWidget *parent, const QStringList &boxNames)
    : FunctionForm(parent, QStringLiteral("测试开单"))
{
    QList<QWidget *> chain;
    for (const QString &name : boxNames) {
        auto *box = new QLineEdit(body());
        box->setObjectName(name);
        chain << box;
    }
    setEnterChain(chain, nullptr);
}

QLineEdit *ChooserOpener::edit(const QString &boxName) const
{
    return findChild<QLineEdit *>(boxName);
}

QString ChooserOpener::text(const QString &boxName) const
{
    QLineEdit *box = edit(boxName);
    // An unknown name gives null from edit(), and so an empty string here.
    return box ? box->text() : QString();
}

QVariantMap ChooserOpener::texts() const
{
    QVariantMap all;
    // Boxes with empty text are left out, so an opener nobody has written into gives an empty map.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        if (!box->text().isEmpty())
            all.insert(box->objectName(), box->text());
    return all;
}

} // namespace testsupport::ui
