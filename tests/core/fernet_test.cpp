/*
 * Checks Fernet encryption and decryption against JSON vector files and against freshly generated
 * keys. The vector tests load their cases through one helper, then build a Fernet from each case's
 * secret and pass in the recorded time, so results don't depend on the clock. The last test needs
 * no files and covers round trips, tampering and key handling.
 */
#include "core/fernet.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The format's published vectors, kept beside this test.
QJsonArray vectors(const char* name)
{
    QFile file(QStringLiteral(QUILLMERE_FERNET_VECTORS_DIR "/") + QString::fromLatin1(name));
    // ADD_FAILURE records the error without returning, which a non-void function needs; the empty
    // array then trips the caller's size assertion. Malformed JSON also ends up as an empty array.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).array();
}

qint64 unix_time(const QJsonObject& vector)
{
    return QDateTime::fromString(vector[u"now"].toString(), Qt::ISODate).toSecsSinceEpoch();
}

TEST(Fernet, GeneratesThePublishedToken)
{
    const QJsonArray cases = vectors("generate.json");
    ASSERT_FALSE(cases.isEmpty());
    for (const QJsonValue& value : cases) {
        const QJsonObject vector = value.toObject();
        QByteArray iv;
        // The IV is stored as a list of numbers, so 255 becomes the byte 0xff.
        for (const QJsonValue& byte : vector[u"iv"].toArray()) {
            iv.append(static_cast<char>(byte.toInt()));
        }
        const Fernet fernet(vector[u"secret"].toString().toLatin1());
        EXPECT_EQ(fernet.encrypt_at(vector[u"src"].toString().toUtf8(), unix_time(vector), iv),
                  vector[u"token"].toString().toLatin1());
    }
}

TEST(Fernet, VerifiesThePublishedToken)
{
    const QJsonArray cases = vectors("verify.json");
    ASSERT_FALSE(cases.isEmpty());
    for (const QJsonValue& value : cases) {
        const QJsonObject vector = value.toObject();
        const Fernet fernet(vector[u"secret"].toString().toLatin1());
        const QByteArray token = vector[u"token"].toString().toLatin1();
        EXPECT_EQ(fernet.decrypt(token, vector[u"ttl_sec"].toInt(), unix_time(vector)),
                  vector[u"src"].toString().toUtf8());
        // With no lifetime or time passed, the token must still decrypt, however old it is.
        EXPECT_EQ(fernet.decrypt(token), vector[u"src"].toString().toUtf8());
    }
}

TEST(Fernet, RefusesThePublishedInvalidTokens)
{
    const QJsonArray cases = vectors("invalid.json");
    // An exact count makes a dropped case fail instead of silently shrinking coverage.
    ASSERT_EQ(cases.size(), 8);
    for (const QJsonValue& value : cases) {
        const QJsonObject vector = value.toObject();
        const Fernet fernet(vector[u"secret"].toString().toLatin1());
        EXPECT_THROW(fernet.decrypt(vector[u"token"].toString().toLatin1(),
                                    vector[u"ttl_sec"].toInt(), unix_time(vector)),
                     InvalidToken)
            << vector[u"desc"].toString().toStdString();
    }
}

TEST(Fernet, RoundTripUnderANewKeyOnly)
{
    const Fernet fernet(Fernet::generate_key());
    // The explicit length keeps the leading zero byte from ending the data; 18 is 17 written bytes
    // plus the literal's terminator.
    const QByteArray data("\x00\x01template bytes\xff", 18);
    const QByteArray token = fernet.encrypt(data);
    EXPECT_EQ(fernet.decrypt(token), data);
    // Each token gets its own IV, so equal data must not give equal tokens.
    EXPECT_NE(fernet.encrypt(data), token);
    EXPECT_THROW(Fernet(Fernet::generate_key()).decrypt(token), InvalidToken);
    QByteArray changed = QByteArray::fromBase64(token, QByteArray::Base64UrlEncoding);
    // Version (1), timestamp (8) and IV (16) fill bytes 0 to 24, so byte 40 is ciphertext, which
    // the HMAC covers.
    changed[40] = static_cast<char>(changed[40] ^ 1);
    EXPECT_THROW(fernet.decrypt(changed.toBase64(QByteArray::Base64UrlEncoding)), InvalidToken);
    // 32 key bytes make 44 base64 characters, padding included.
    EXPECT_EQ(Fernet::generate_key().size(), 44);
    EXPECT_THROW(Fernet("short"), std::invalid_argument);
}

}  // namespace
}  // namespace qm
