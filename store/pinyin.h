#pragma once
// Pinyin initials of a name, as clerks type them to find it (机油 -> "jy"): the first letter of
// the pinyin of each Chinese character by ICU's Han-to-Latin transliteration (a polyphonic
// character takes ICU's common reading), Latin letters and digits kept, lower case, full-width
// letters and digits folded to half-width; blanks and other signs left out.
//
//   store::pinyinInitials("张三ABC１２３") == "zsabc123"

#include <QString>

namespace store {

QString pinyinInitials(const QString &text);

} // namespace store
