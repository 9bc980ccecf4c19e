/*
 * Supplies the cipher for fingerprint templates and uses it to read the stored ones back.
 * fingerprint_cipher finds or makes the key file, passing the key text through protect_key on the
 * way in and out. all_templates fetches the encrypted rows and decrypts them one by one with that
 * cipher.
 */
#include "core/fingerprint_key.h"

#include "base/errors.h"
#include "base/log.h"
#include "base/paths.h"
#include "db/database.h"
#include "platform/new_file.h"
#include "platform/user_protection.h"

#include <QFile>

namespace qm {
namespace {

const QString PROTECTION_FAILED = QStringLiteral("Windows could not protect the fingerprint key.");

QByteArray protect_key(const QByteArray& data, bool protect)
{
    // Whatever the platform call throws becomes the same OsError, in both directions.
    try {
        return protect ? platform::protect_for_user(data) : platform::unprotect_for_user(data);
    } catch (const std::exception&) {
        throw OsError(PROTECTION_FAILED);
    }
}

QByteArray read_key_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw OsError(QStringLiteral("Could not read %1: %2").arg(path, file.errorString()));
    }
    return file.readAll();
}

}  // namespace

QString fingerprint_key_path()
{
    return join_path(data_dir(), QStringLiteral("fingerprint.key"));
}

Fernet fingerprint_cipher()
{
    const QString path = fingerprint_key_path();
    // A missing file leads to a new key, and templates encrypted under an earlier one then no
    // longer decrypt.
    if (!QFile::exists(path)) {
        // Made whole and moved into place; when another process made one meanwhile, its
        // key is read below instead.
        const QByteArray key = Fernet::generate_key();
        if (platform::create_new_file(path, protect_key(key, true))) {
            return Fernet(key);
        }
    }
    return Fernet(protect_key(read_key_file(path), false));
}

std::vector<StoredTemplate> all_templates()
{
    // Comes before the query, so a key failure throws even when no templates are stored.
    const Fernet cipher = fingerprint_cipher();
    std::vector<db::Row> rows;
    {
        // The rows are copied out so that the connection is gone before the decryption starts.
        db::Connection conn = db::get_connection();
        rows = conn.query("SELECT t.employee_id, t.template FROM fingerprint_templates t "
                          "JOIN employees e ON e.id = t.employee_id WHERE e.is_active = 1");
    }
    std::vector<StoredTemplate> templates;
    for (const db::Row& row : rows) {
        // Only InvalidToken is caught: one unreadable template doesn't stop the others from being
        // matched.
        try {
            templates.push_back(
                {row.integer("employee_id"), cipher.decrypt(row.blob("template"))});
        } catch (const InvalidToken&) {
            logger().warning(QStringLiteral(
                "A fingerprint template could not be read; that employee needs to enrol again"));
        }
    }
    return templates;
}

}  // namespace qm
