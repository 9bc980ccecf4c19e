#pragma once
// Where things live: the program's read-only files and the per-user data folder.
//
// Nothing is cached: every call works its path out afresh from the environment, and
// every folder that a call names is created when missing (with any missing parent); the
// data folder and its sub-folders, when a call makes them, are readable by their owner only.
// A folder that cannot be created raises an OsError with the system's message.

#include "base/version.h"

#include <QString>
#include <QStringList>

namespace qm {

inline constexpr char DB_NAME[] = "quillmere.db";

// True for the built program, which is the only way this program runs.
bool is_frozen();

// The folder that holds the program file.
QString app_root();

// `app_root` joined with the given parts, in order. Nothing is checked or created.
QString resource_path(const QStringList& parts);

// The data folder: QUILLMERE_DATA_DIR when set and not empty (used exactly as given),
// else "Quillmere" under APPDATA, else under the home folder. Created when missing.
QString data_dir();

// The database file in the data folder (the file itself is not created here).
QString db_path();

QString logs_dir();
QString documents_dir();
QString backups_dir();

// "Quillmere v0.3.0": the title of the sign-in window and of the dashboard.
QString full_title();

// Joins two path pieces with the folder separator.
QString join_path(const QString& folder, const QString& name);

}  // namespace qm
