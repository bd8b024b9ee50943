#pragma once
#include <QString>

namespace store {

// Argon2id hash of a password (libsodium), the form stored in 操作员信息表.操作员密码.
QString hashPassword(const QString &password);
// Whether the stored value is one of our hashes (an older database may hold plain text).
bool isPasswordHash(const QString &stored);
// A hash is verified; a plain stored password is compared exactly, letter case and
// trailing blanks included, in constant time. Either way one hash is checked, so the
// time taken does not tell how the password is stored.
bool verifyPassword(const QString &stored, const QString &typed);
// Checks the typed text against a hash no password matches, taking the time a real check
// takes: for a code that has no password (unknown), so the answer comes as late.
void checkNoPassword(const QString &typed);

} // namespace store
