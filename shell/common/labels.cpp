/*
 * Normalises label texts and finds a box by comparing the normalised text of each QLabel that has
 * a buddy.
 */
#include "shell/common/labels.h"

#include <QLabel>

namespace shell {

QString plainLabel(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    // The text is trimmed first, then full-width and ASCII colons are dropped repeatedly. For
    // example, "&A物品数量：: " reads "A物品数量".
    while (text.endsWith(QStringLiteral("：")) || text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

QWidget *boxByLabel(QWidget *root, const QString &text)
{
    if (!root || text.isEmpty())
        return nullptr;
    const QString wanted = plainLabel(text);
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->buddy() && plainLabel(l->text()) == wanted)
            return l->buddy();
    return nullptr;
}

} // namespace shell
