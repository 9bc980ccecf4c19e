#pragma once
// The one key that encrypts fingerprint templates, kept in "fingerprint.key" in the data
// folder, protected for the current user; and the stored templates read back decrypted.
// The key never enters the database, so no database backup holds it.

#include "core/fernet.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace qm {

// The key file's path.
QString fingerprint_key_path();

// A cipher for the data folder's key. The first use on a data folder makes the key; the
// file is written whole and moved into place without replacing one that another process
// made meanwhile (that one is used instead). A key that cannot be protected or
// unprotected raises OsError("Windows could not protect the fingerprint key.").
Fernet fingerprint_cipher();

struct StoredTemplate {
    qint64 employee_id = 0;
    QByteArray template_bytes;
};

// Every stored template of an active employee, decrypted. A template that does not decrypt
// under the current key is skipped with a warning in the log.
std::vector<StoredTemplate> all_templates();

}  // namespace qm
