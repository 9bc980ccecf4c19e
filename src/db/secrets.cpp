/*
 * Derives salted PBKDF2 digests from passwords and PINs and checks a typed secret against a stored
 * pair. The derivation happens in hash_secret alone: check_secret repeats it with the stored salt
 * and compares the results, and spend_dummy_check runs it only for the time it takes. No state is
 * kept here, so a caller must check with the same round count that it hashed with, or the right
 * secret is refused.
 */
#include "db/secrets.h"

#include "platform/secure_random.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>

namespace qm::db {
namespace {

constexpr int SALT_BYTES = 16;
constexpr int DIGEST_BYTES = 32;
constexpr char DUMMY_SALT[] = "00000000000000000000000000000000";

}  // namespace

SecretHash hash_secret(const QString& secret, const QString& salt, int rounds)
{
    const QString used_salt = salt.isEmpty() ? QString::fromLatin1(platform::random_bytes(SALT_BYTES).toHex())
                                             : salt;
    const QByteArray password = secret.toUtf8();
    const QByteArray salt_bytes = used_salt.toUtf8();
    unsigned char digest[DIGEST_BYTES];
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt_bytes.constData()),
                          static_cast<int>(salt_bytes.size()), rounds, EVP_sha256(),
                          DIGEST_BYTES, digest)
        != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(digest), DIGEST_BYTES).toHex();
    return {QString::fromLatin1(hex), used_salt};
}

bool check_secret(const QString& secret, const QString& stored_hash, const QString& salt,
                  int rounds)
{
    const QByteArray computed = hash_secret(secret, salt, rounds).digest.toUtf8();
    const QByteArray stored = stored_hash.toUtf8();
    // CRYPTO_memcmp reads the same number of bytes from both sides, so a stored digest of another
    // length has to be turned away first.
    if (computed.size() != stored.size()) {
        return false;
    }
    return CRYPTO_memcmp(computed.constData(), stored.constData(),
                         static_cast<std::size_t>(computed.size()))
           == 0;
}

bool has_stored_form(const SecretHash& stored)
{
    const auto lower_hex = [](const QString& text, qsizetype length) {
        return text.size() == length && std::all_of(text.begin(), text.end(), [](QChar c) {
                   return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
               });
    };
    return lower_hex(stored.digest, 2 * DIGEST_BYTES) && lower_hex(stored.salt, 2 * SALT_BYTES);
}

void spend_dummy_check(const QString& secret, int rounds)
{
    // The dummy salt has 32 characters like a generated one, so the work matches a real check as
    // long as the caller passes that check's rounds.
    hash_secret(secret, QString::fromLatin1(DUMMY_SALT), rounds);
}

}  // namespace qm::db
