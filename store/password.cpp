#include "store/password.h"
#include "store/db.h"

#include <sodium.h>

namespace store {

namespace {
// t=2, m=19 MiB: the recommended Argon2id setting for interactive logins; about
// 20 ms here, so a login stays quick while a stolen table stays expensive to crack.
constexpr unsigned long long kOps = 2;
constexpr size_t kMem = 19u * 1024u * 1024u;
// A hash made with the settings above of a random password nobody knows: checked when there is
// no hash to check (an unknown code, a plain stored password), so every answer costs the same.
const char kDummyHash[] = "$argon2id$v=19$m=19456,t=2,p=1$KMVzndwbYVkpiR8OPwJMrg$o4Dqoa5Vuy0zxt+Xhthlc4BOH4MMSsoJ17ZfVRsB3xM";

void ensureSodium()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw DbError(QStringLiteral("密码库初始化失败"));
}
} // namespace

QString hashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), utf8.size(), kOps, kMem) != 0)
        throw DbError(QStringLiteral("内存不足,无法计算密码摘要"));
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

namespace {
bool verifyHash(const QByteArray &hash, const QString &typed)
{
    ensureSodium();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), utf8.size()) == 0;
}

// Equal texts, in a time that depends on neither text's contents nor on where they differ:
// both are digested to one length and the digests compared in constant time.
bool sameText(const QString &a, const QString &b)
{
    ensureSodium();
    unsigned char da[crypto_generichash_BYTES], db[crypto_generichash_BYTES];
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    crypto_generichash(da, sizeof da, reinterpret_cast<const unsigned char *>(ua.constData()), size_t(ua.size()), nullptr, 0);
    crypto_generichash(db, sizeof db, reinterpret_cast<const unsigned char *>(ub.constData()), size_t(ub.size()), nullptr, 0);
    return sodium_memcmp(da, db, sizeof da) == 0;
}
} // namespace

bool verifyPassword(const QString &stored, const QString &typed)
{
    if (!isPasswordHash(stored)) {
        checkNoPassword(typed);
        return sameText(stored, typed);
    }
    return verifyHash(stored.toLatin1(), typed);
}

void checkNoPassword(const QString &typed)
{
    verifyHash(QByteArray(kDummyHash), typed);
}

} // namespace store
