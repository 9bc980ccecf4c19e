#pragma once
// Fernet tokens: the published format for authenticated symmetric encryption.
//
// key   = base64url(16-byte signing key || 16-byte AES-128 key), 44 characters
// token = base64url(0x80 || 64-bit big-endian Unix time || 16-byte IV
//                   || AES-128-CBC(PKCS#7 padded data) || HMAC-SHA256 of all before it)

#include <QByteArray>

#include <optional>
#include <stdexcept>

namespace qm {

// A token that fails its checks under this key.
class InvalidToken : public std::runtime_error {
public:
    InvalidToken() : std::runtime_error("invalid token") {}
};

class Fernet {
public:
    // Whether `token` has the form of a token, whatever key made it: base64url of the
    // version byte, the time, the IV, whole blocks of cipher text and the HMAC.
    static bool has_token_form(const QByteArray& token);

    // `key` is the 44-character key text; anything else is std::invalid_argument.
    explicit Fernet(const QByteArray& key);

    // A new key text from the secure random source.
    static QByteArray generate_key();

    // The token of `data`, made now with a random IV.
    QByteArray encrypt(const QByteArray& data) const;
    // The token of `data` made at `unix_time` with `iv` (16 bytes).
    QByteArray encrypt_at(const QByteArray& data, qint64 unix_time, const QByteArray& iv) const;

    // The data of a token. With a `ttl` in seconds, a token older than that at `now`, or
    // more than 60 s in the future, is refused too. Throws InvalidToken.
    QByteArray decrypt(const QByteArray& token, std::optional<qint64> ttl = std::nullopt,
                       std::optional<qint64> now = std::nullopt) const;

private:
    QByteArray signing_key_;
    QByteArray encryption_key_;
};

}  // namespace qm
