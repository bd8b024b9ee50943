#pragma once
// Pinyin initials of a name, as clerks type them to find it (机油 -> "jy"): the first letter of
// the pinyin of each Chinese character by ICU's Han-to-Latin transliteration (a polyphonic
// character takes ICU's reading, but for the few ICU reads by their rarer reading in a shop's
// names: charactersOfCommonReading), Latin letters and digits kept, lower case, full-width
// letters and digits folded to half-width; blanks and other signs left out.
//
//   store::pinyinInitials("张三ABC１２３") == "zsabc123"

#include <QString>

namespace store {

QString pinyinInitials(const QString &text);

// The characters whose initial is their common reading's where ICU reads another (长 c, 调 t).
QString charactersOfCommonReading();

} // namespace store
