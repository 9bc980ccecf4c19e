/*
 * Compares hash_secret with fixed digests and with its own output under fresh salts, then tries
 * check_secret with one input changed at a time.
 */
#include "db/secrets.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace qm::db {
namespace {

TEST(Secrets, DigestIsStandardPbkdf2OverTheSaltText)
{
    // Reference digests from an independent PBKDF2-HMAC-SHA256 implementation.
    const QString salt = QStringLiteral("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(hash_secret(QStringLiteral("secret"), salt).digest,
              u"67f06acd5ce4751a0b99d325570ba0d81eb03296bfc59b8d4c0e12a5a03a5809");
    EXPECT_EQ(hash_secret(QStringLiteral("1234"), salt, PIN_ROUNDS).digest,
              u"30fcd04f09604c7b4efff6964bfba48b1ff4b08def36ce664c63ecaada4851fc");
    // The non-ASCII letters make the digest depend on how the text is turned into bytes, which the
    // ASCII secrets above cannot show.
    EXPECT_EQ(hash_secret(QStringLiteral("pässwörd"), QString(32, u'f')).digest,
              u"08448c61c2f707e0ca07a105f38e3c1884246f9b008e1348c3e8e951d67059e7");
}

TEST(Secrets, NewSaltsAreRandomLowerHex)
{
    // An empty salt asks for a new one; the salt that comes back must be kept, as the last check
    // here needs it to get the same digest again.
    const SecretHash first = hash_secret(QStringLiteral("1234"), QString(), PIN_ROUNDS);
    const SecretHash second = hash_secret(QStringLiteral("1234"), QString(), PIN_ROUNDS);
    const QRegularExpression salt_form(QStringLiteral("^[0-9a-f]{32}$"));
    const QRegularExpression digest_form(QStringLiteral("^[0-9a-f]{64}$"));
    EXPECT_TRUE(salt_form.match(first.salt).hasMatch());
    // 64 hex digits spell the 32 bytes of a SHA-256 result.
    EXPECT_TRUE(digest_form.match(first.digest).hasMatch());
    EXPECT_NE(first.salt, second.salt);
    EXPECT_NE(first.digest, second.digest);
    EXPECT_EQ(hash_secret(QStringLiteral("1234"), first.salt, PIN_ROUNDS).digest, first.digest);
}

TEST(Secrets, CheckNeedsTheSameSecretSaltAndCount)
{
    const SecretHash hash = hash_secret(QStringLiteral("1234"), QString(), PIN_ROUNDS);
    EXPECT_TRUE(check_secret(QStringLiteral("1234"), hash.digest, hash.salt, PIN_ROUNDS));
    EXPECT_FALSE(check_secret(QStringLiteral("1235"), hash.digest, hash.salt, PIN_ROUNDS));
    // The round count is the caller's to remember: the right secret and salt still fail under
    // another count.
    EXPECT_FALSE(check_secret(QStringLiteral("1234"), hash.digest, hash.salt, PBKDF2_ROUNDS));
    EXPECT_FALSE(check_secret(QStringLiteral("1234"), hash.digest, QString(), PIN_ROUNDS));
    // 63 of the 64 digits match, so a correct beginning must not be enough.
    EXPECT_FALSE(check_secret(QStringLiteral("1234"), hash.digest.left(63), hash.salt, PIN_ROUNDS));
}

}  // namespace
}  // namespace qm::db
