/*
 * Encrypts bytes under a key that comes from a secret file in the user's configuration folder, and
 * decrypts them again. Both directions derive the key anew on each call, by HMAC-SHA256 from the
 * file's 32 bytes, and then run AES-256-GCM. Protecting makes the secret when there is none, but
 * unprotecting demands it, so losing the file makes all earlier output unreadable. Failures, a
 * wrong key or altered data included, end in an exception.
 */
#include "platform/user_protection.h"

#include "base/system_error.h"
#include "platform/secure_random.h"
#include "platform/new_file.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

namespace qm::platform {
namespace {

constexpr char MAGIC[] = "QMP1";
constexpr int MAGIC_BYTES = 4;
constexpr int SECRET_BYTES = 32;
constexpr int NONCE_BYTES = 12;
constexpr int TAG_BYTES = 16;
// Part of the key derivation: with another text, data protected before would no longer open.
constexpr char KEY_PURPOSE[] = "quillmere user data protection v1";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what);
}

QString config_folder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/quillmere");
}

// mkpath also succeeds on a folder that is there already, and the umask shapes a new one's rights,
// so the mode is set either way.
void make_private_folder(const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        fail("cannot create " + folder.toStdString());
    }
    if (::chmod(QFile::encodeName(folder).constData(), 0700) != 0) {
        raise_system_error(QStringLiteral("cannot restrict %1").arg(folder), errno);
    }
}

std::optional<QByteArray> read_secret(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        fail("cannot read " + path.toStdString());
    }
    // One byte too many is asked for, so that an overlong file shows: it gives 33 bytes and is
    // refused, as a short or empty one is.
    const QByteArray secret = file.read(SECRET_BYTES + 1);
    if (secret.size() != SECRET_BYTES) {
        fail("the user secret " + path.toStdString() + " is damaged");
    }
    return secret;
}

// The secret drawn here counts only if this call makes the file; otherwise the one on disk is
// used, so that both processes derive the same key.
QByteArray create_secret(const QString& path)
{
    const QByteArray secret = random_bytes(SECRET_BYTES);
    if (create_new_file(path, secret)) {
        return secret;
    }
    return *read_secret(path);  // another process made it first
}

QByteArray user_key(bool create)
{
    const QString path = user_secret_path();
    std::optional<QByteArray> secret = read_secret(path);
    if (!secret) {
        // A new secret could not open anything protected earlier, so none is made here.
        if (!create) {
            fail("this user has no secret to unprotect with");
        }
        make_private_folder(config_folder());
        secret = create_secret(path);
    }
    unsigned char key[32];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), secret->constData(), SECRET_BYTES,
             reinterpret_cast<const unsigned char*>(KEY_PURPOSE), sizeof(KEY_PURPOSE) - 1, key,
             &length)
        == nullptr) {
        fail("key derivation failed");
    }
    return QByteArray(reinterpret_cast<const char*>(key), static_cast<qsizetype>(length));
}

// Runs AES-256-GCM over `input`. Encrypting fills `tag`; decrypting checks it and gives
// nothing when the data was not made under this key.
std::optional<QByteArray> gcm(const QByteArray& key, const QByteArray& nonce,
                              const QByteArray& input, QByteArray& tag, bool encrypt)
{
    const int mode = encrypt ? 1 : 0;
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // The cipher is chosen first, then the nonce's length, and only then are key and nonce given,
    // since the nonce is read at the length set.
    if (!context
        || EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, mode) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, NONCE_BYTES, nullptr) != 1
        || EVP_CipherInit_ex(context.get(), nullptr, nullptr,
                             reinterpret_cast<const unsigned char*>(key.constData()),
                             reinterpret_cast<const unsigned char*>(nonce.constData()), mode)
               != 1) {
        fail("cipher set-up failed");
    }
    QByteArray output(input.size() + TAG_BYTES, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char*>(input.constData()),
                         static_cast<int>(input.size()))
        != 1) {
        fail("cipher failed");
    }
    // The expected tag must be set before the final call, which checks it.
    if (!encrypt
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TAG_BYTES, tag.data()) != 1) {
        fail("cipher failed");
    }
    if (EVP_CipherFinal_ex(context.get(), out + written, &last) != 1) {
        if (encrypt) {
            fail("cipher failed");
        }
        // The bytes decrypted so far are dropped: they count only once the tag has matched.
        return std::nullopt;
    }
    if (encrypt) {
        tag.resize(TAG_BYTES);
        if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TAG_BYTES, tag.data()) != 1) {
            fail("cipher failed");
        }
    }
    output.resize(written + last);
    return output;
}

}  // namespace

QString user_secret_path()
{
    return config_folder() + QStringLiteral("/user.secret");
}

QByteArray protect_for_user(const QByteArray& data)
{
    const QByteArray key = user_key(true);
    // The key is the same on every call, and GCM must not meet a nonce twice under one key, so
    // each call draws its own.
    const QByteArray nonce = random_bytes(NONCE_BYTES);
    QByteArray tag;
    const QByteArray cipher = *gcm(key, nonce, data, tag, true);
    // 100 bytes of data become 4 + 12 + 100 + 16 = 132.
    return QByteArray(MAGIC, MAGIC_BYTES) + nonce + cipher + tag;
}

QByteArray unprotect_for_user(const QByteArray& protected_data)
{
    // Exactly 32 bytes is still valid: it is what protecting empty data gives.
    if (protected_data.size() < MAGIC_BYTES + NONCE_BYTES + TAG_BYTES
        || !protected_data.startsWith(QByteArray(MAGIC, MAGIC_BYTES))) {
        fail("not protected data");
    }
    const QByteArray key = user_key(false);
    const QByteArray nonce = protected_data.mid(MAGIC_BYTES, NONCE_BYTES);
    const QByteArray cipher = protected_data.mid(
        MAGIC_BYTES + NONCE_BYTES, protected_data.size() - MAGIC_BYTES - NONCE_BYTES - TAG_BYTES);
    QByteArray tag = protected_data.right(TAG_BYTES);
    const std::optional<QByteArray> plain = gcm(key, nonce, cipher, tag, false);
    if (!plain) {
        fail("the data was not protected by this user");
    }
    return *plain;
}

}  // namespace qm::platform
