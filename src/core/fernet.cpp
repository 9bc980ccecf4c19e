/*
 * Builds and opens encrypted tokens from two 16-byte keys held by a Fernet object. encrypt adds
 * the current time and a random IV and hands over to encrypt_at, which lays out header and cipher
 * text, appends an HMAC over them and encodes the lot. decrypt runs the other way: token_bytes
 * checks the layout, then come the optional age check, the HMAC and last the AES step. The helpers
 * share only the size constants, so both directions depend on the same offsets.
 */
#include "core/fernet.h"

#include "platform/secure_random.h"

#include <QDateTime>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>

namespace qm {
namespace {

constexpr char VERSION = '\x80';
constexpr int KEY_HALF = 16;
constexpr int IV_BYTES = 16;
constexpr int MAC_BYTES = 32;
// Version, time and IV: 1 + 8 + 16 = 25 bytes, so the cipher text starts at offset 25.
constexpr int HEADER_BYTES = 1 + 8 + IV_BYTES;
// Seconds a token's time may lie ahead of the reader's clock; it matters only when a ttl is given.
constexpr qint64 MAX_CLOCK_SKEW = 60;

constexpr auto BASE64URL = QByteArray::Base64UrlEncoding;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QByteArray hmac_sha256(const QByteArray& key, const QByteArray& data)
{
    unsigned char mac[MAC_BYTES];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.constData(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(data.constData()),
             static_cast<std::size_t>(data.size()), mac, &length)
        == nullptr) {
        throw std::runtime_error("HMAC failed");
    }
    return QByteArray(reinterpret_cast<const char*>(mac), static_cast<qsizetype>(length));
}

// AES-128-CBC with PKCS#7 padding; gives nothing when decryption finds bad padding.
std::optional<QByteArray> aes_cbc(const QByteArray& key, const QByteArray& iv,
                                  const QByteArray& input, bool encrypt)
{
    // The smart pointer frees the context on the throwing paths too.
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context
        || EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr,
                             reinterpret_cast<const unsigned char*>(key.constData()),
                             reinterpret_cast<const unsigned char*>(iv.constData()), encrypt ? 1 : 0)
               != 1) {
        throw std::runtime_error("AES set-up failed");
    }
    // IV_BYTES equals the AES block size, and padding adds at most one block: 20 bytes of input
    // become 32, within the 36 reserved here.
    QByteArray output(input.size() + IV_BYTES, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char*>(input.constData()),
                         static_cast<int>(input.size()))
            != 1
        || EVP_CipherFinal_ex(context.get(), out + written, &last) != 1) {
        // Bad padding can only come up when decrypting, so a failed encryption throws. That is why
        // encrypt_at can dereference the result unchecked.
        if (encrypt) {
            throw std::runtime_error("AES encryption failed");
        }
        return std::nullopt;
    }
    output.resize(written + last);
    return output;
}

// Fills from the last byte backwards, lowest byte first: 258 gives six zero bytes, then 1, then 2.
QByteArray big_endian(qint64 value)
{
    QByteArray bytes(8, '\0');
    for (int i = 7; i >= 0; --i) {
        bytes[i] = static_cast<char>(value & 0xff);
        value >>= 8;
    }
    return bytes;
}

// The bytes of a token of the right form, or nothing.
std::optional<QByteArray> token_bytes(const QByteArray& token)
{
    // Without the abort flag Qt skips characters outside the alphabet, and a damaged text would
    // still decode.
    const auto decoded =
        QByteArray::fromBase64Encoding(token, BASE64URL | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    const QByteArray& data = decoded.decoded;
    // Negative for short input, which the minimum below refuses. An empty plain text still pads to
    // one block, so the smallest token is 25 + 16 + 32 = 73 bytes.
    const qsizetype cipher_bytes = data.size() - HEADER_BYTES - MAC_BYTES;
    if (data.isEmpty() || data[0] != VERSION || cipher_bytes < IV_BYTES
        || cipher_bytes % IV_BYTES != 0) {
        return std::nullopt;
    }
    return data;
}

// Needs eight bytes from `from` on. The cast to unsigned char keeps bytes of 0x80 and above from
// sign-extending over the higher ones.
qint64 read_big_endian(const QByteArray& bytes, int from)
{
    quint64 value = 0;
    for (int i = 0; i < 8; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[from + i]);
    }
    return static_cast<qint64>(value);
}

}  // namespace

Fernet::Fernet(const QByteArray& key)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(key, BASE64URL | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 2 * KEY_HALF) {
        throw std::invalid_argument("Fernet key must be 32 url-safe base64-encoded bytes.");
    }
    // The signing half comes first; swapping the halves would make existing tokens unreadable.
    signing_key_ = decoded.decoded.left(KEY_HALF);
    encryption_key_ = decoded.decoded.mid(KEY_HALF);
}

bool Fernet::has_token_form(const QByteArray& token)
{
    return token_bytes(token).has_value();
}

QByteArray Fernet::generate_key()
{
    return platform::random_bytes(2 * KEY_HALF).toBase64(BASE64URL);
}

QByteArray Fernet::encrypt(const QByteArray& data) const
{
    return encrypt_at(data, QDateTime::currentSecsSinceEpoch(), platform::random_bytes(IV_BYTES));
}

// The IV must be 16 bytes, as the cipher set-up reads that many from its pointer and decrypt cuts
// at fixed offsets.
QByteArray Fernet::encrypt_at(const QByteArray& data, qint64 unix_time, const QByteArray& iv) const
{
    QByteArray body;
    body.append(VERSION);
    body.append(big_endian(unix_time));
    body.append(iv);
    body.append(*aes_cbc(encryption_key_, iv, data, true));
    // The HMAC is worked out before the append changes body, so it covers version, time, IV and
    // cipher text but not itself.
    body.append(hmac_sha256(signing_key_, body));
    return body.toBase64(BASE64URL);
}

QByteArray Fernet::decrypt(const QByteArray& token, std::optional<qint64> ttl,
                           std::optional<qint64> now) const
{
    const std::optional<QByteArray> bytes = token_bytes(token);
    if (!bytes) {
        throw InvalidToken();
    }
    const QByteArray& data = *bytes;
    const qsizetype cipher_bytes = data.size() - HEADER_BYTES - MAC_BYTES;
    if (ttl) {
        const qint64 current = now.value_or(QDateTime::currentSecsSinceEpoch());
        const qint64 made = read_big_endian(data, 1);
        // With a ttl of 60, a token made at 1000 is accepted while the clock reads 940 to 1060,
        // and refused at 939 or 1061.
        if (made + *ttl < current || current + MAX_CLOCK_SKEW < made) {
            throw InvalidToken();
        }
    }
    const QByteArray signed_part = data.left(data.size() - MAC_BYTES);
    const QByteArray expected = hmac_sha256(signing_key_, signed_part);
    // Compares in constant time, and before decryption, so an altered token is refused without its
    // padding ever being looked at.
    if (CRYPTO_memcmp(expected.constData(), data.constData() + signed_part.size(), MAC_BYTES) != 0) {
        throw InvalidToken();
    }
    const std::optional<QByteArray> plain =
        aes_cbc(encryption_key_, data.mid(1 + 8, IV_BYTES), data.mid(HEADER_BYTES, cipher_bytes),
                false);
    if (!plain) {
        throw InvalidToken();
    }
    return *plain;
}

}  // namespace qm
