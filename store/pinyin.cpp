#include "store/pinyin.h"

#include <QChar>
#include <QHash>

#include <memory>
#include <unicode/translit.h>
#include <unicode/uscript.h>

namespace store {

namespace {

bool isHan(char32_t c)
{
    UErrorCode error = U_ZERO_ERROR;
    return uscript_getScript(static_cast<UChar32>(c), &error) == USCRIPT_HAN && U_SUCCESS(error);
}

// One transliterator per thread: ICU's are not to be shared while they work, and making one
// reads its rules (milliseconds), so it is made once.
const icu::Transliterator *hanToAscii()
{
    thread_local std::unique_ptr<icu::Transliterator> made = [] {
        UErrorCode error = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, error));
        return U_SUCCESS(error) ? std::move(t) : nullptr;
    }();
    return made.get();
}

// Characters ICU reads by their rarer reading in the names a repair shop writes, whatever
// their neighbours: 长 as zhǎng (长沙, 长安, 长城 are cháng), 调 as diào (空调, 调整 are tiáo).
// Their initial is the common reading's. Kept to what was seen wrong, not a character table.
char16_t commonReadingInitial(char32_t c)
{
    switch (c) {
    case U'长': return u'c';
    case U'调': return u't';
    default: return 0;
    }
}

// The first letter of each syllable of a run of Chinese characters. Transliterated as a run,
// so ICU can read a character by its neighbours; the syllables come apart by blanks.
QString transliteratedInitials(const QString &run)
{
    const icu::Transliterator *t = hanToAscii();
    if (!t)
        return {};
    icu::UnicodeString u(reinterpret_cast<const UChar *>(run.utf16()), static_cast<int32_t>(run.size()));
    t->transliterate(u);
    const QString latin = QString::fromUtf16(reinterpret_cast<const char16_t *>(u.getBuffer()), u.length());
    QString out;
    bool wordStart = true;
    for (const QChar c : latin) {
        const bool letter = c.unicode() < 0x80 && c.isLetter();
        if (letter && wordStart)
            out += c.toLower();
        wordStart = !letter;
    }
    // One syllable a character: the common readings go in their characters' places.
    const QList<uint> chars = run.toUcs4();
    if (out.size() == chars.size())
        for (qsizetype i = 0; i < chars.size(); ++i)
            if (const char16_t initial = commonReadingInitial(chars[i]))
                out[i] = QChar(initial);
    return out;
}

// ICU's rules cost about 0.1 ms a run, and an import or an upgrade meets the same runs again
// and again (机油, 滤清器, a name's shared words): each thread keeps the runs it has read.
QString initialsOfHan(const QString &run)
{
    constexpr qsizetype kMostRunsKept = 50000;
    thread_local QHash<QString, QString> known;
    if (const auto found = known.constFind(run); found != known.cend())
        return *found;
    if (known.size() >= kMostRunsKept)
        known.clear();
    const QString initials = transliteratedInitials(run);
    known.insert(run, initials);
    return initials;
}

} // namespace

QString charactersOfCommonReading()
{
    return QStringLiteral("长调");
}

QString pinyinInitials(const QString &text)
{
    QString out;
    QString han;
    const auto flushHan = [&] {
        if (!han.isEmpty())
            out += initialsOfHan(han);
        han.clear();
    };
    for (char32_t c : text.toUcs4()) {
        if (isHan(c)) {
            han += QString::fromUcs4(&c, 1);
            continue;
        }
        flushHan();
        if (c >= 0xFF01 && c <= 0xFF5E)   // full-width forms of ASCII
            c -= 0xFEE0;
        if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z'))
            out += QChar(char16_t(c));
        else if (c >= U'A' && c <= U'Z')
            out += QChar(char16_t(c - U'A' + U'a'));
    }
    flushHan();
    return out;
}

} // namespace store
