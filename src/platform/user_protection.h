#pragma once
// Protecting small secrets for the current user, in the manner of the Windows
// data-protection calls: `protect_for_user` gives bytes that only the same user can turn
// back with `unprotect_for_user`.
//
// This platform has no such service, so the layer keeps a per-user 32-byte secret in the
// user's configuration folder ($XDG_CONFIG_HOME/quillmere, else ~/.config/quillmere;
// folder 0700, file 0600), outside any data folder, and wraps the data with AES-256-GCM
// under a key derived from that secret. A copy of a data folder and its backups alone
// therefore reveals nothing. Both calls raise std::runtime_error on any failure.

#include <QByteArray>
#include <QString>

namespace qm::platform {

QByteArray protect_for_user(const QByteArray& data);
QByteArray unprotect_for_user(const QByteArray& protected_data);

// The file that holds this user's secret (made by the first protect when missing).
QString user_secret_path();

}  // namespace qm::platform
