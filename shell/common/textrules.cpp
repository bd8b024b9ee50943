#include "shell/common/textrules.h"
#include "store/db.h"
#include "store/schema.h"

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

namespace shell {

namespace {

// One validator per box carries all its rules.
class BoxRules : public QValidator {
public:
    explicit BoxRules(QLineEdit *edit) : QValidator(edit), m_edit(edit)
    {
        // What the box held last, so a change too wide can be told from what was there.
        m_held = edit->text();
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_held = text; });
    }

    bool digitsOnly = false;
    bool upperCase = false;
    int maxBytes = 0;

    State validate(QString &input, int &pos) const override
    {
        if (upperCase)
            input = input.toUpper();
        if (digitsOnly) {
            for (QChar c : input)
                if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('.'))
                    return Invalid;
        }
        // Text the program sets (a stored record shown again) is kept whole, so nothing is
        // lost unseen; the save then refuses it, naming the box.
        if (maxBytes > 0 && m_edit->isModified() && store::gbkWidth(input) > maxBytes)
            keepWhatFits(input, pos);
        return Acceptable;
    }

private:
    // Of the text just typed or pasted (what differs from the text held before), only
    // the start that still fits stays; the rest of the box is left as it was.
    void keepWhatFits(QString &input, int &pos) const
    {
        const QString &before = m_held;
        qsizetype prefix = 0;
        while (prefix < input.size() && prefix < before.size() && input[prefix] == before[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < input.size() - prefix && suffix < before.size() - prefix
               && input[input.size() - 1 - suffix] == before[before.size() - 1 - suffix])
            ++suffix;
        // Never split a surrogate pair at either end of the new part.
        if (prefix > 0 && input[prefix - 1].isHighSurrogate())
            --prefix;
        if (suffix > 0 && input[input.size() - suffix].isLowSurrogate())
            --suffix;
        const QString head = input.left(prefix);
        const QString tail = input.right(suffix);
        const QString added = input.mid(prefix, input.size() - prefix - suffix);
        const int room = maxBytes - store::gbkWidth(head) - store::gbkWidth(tail);
        const QString fitted = room > 0 ? store::gbkTruncate(added, room) : QString();
        input = head + fitted + tail;
        pos = int(head.size() + fitted.size());
    }

    QLineEdit *m_edit;
    QString m_held;
};

BoxRules *rulesOf(QLineEdit *edit)
{
    if (auto *rules = const_cast<BoxRules *>(dynamic_cast<const BoxRules *>(edit->validator())))
        return rules;
    auto *rules = new BoxRules(edit);
    edit->setValidator(rules);
    return rules;
}

} // namespace

void makeDigitsOnly(QLineEdit *edit)
{
    rulesOf(edit)->digitsOnly = true;
}

void makeUpperCase(QLineEdit *edit)
{
    rulesOf(edit)->upperCase = true;
}

void limitGbkBytes(QLineEdit *edit, int bytes)
{
    rulesOf(edit)->maxBytes = bytes;
}

void bindToColumn(QLineEdit *edit, const QString &table, const QString &column)
{
    limitGbkBytes(edit, store::textWidth(table, column));
}

void bindToColumn(QComboBox *box, const QString &table, const QString &column)
{
    const int bytes = store::textWidth(table, column);
    if (QLineEdit *edit = box->lineEdit())
        limitGbkBytes(edit, bytes);
}

} // namespace shell
