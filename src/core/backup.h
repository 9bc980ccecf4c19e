#pragma once
// Copies of the whole database file in the backups folder: labelled copies, the daily
// automatic copy with its pruning, the list of copies, and the restore of a chosen copy.

#include <QString>

#include <vector>

namespace qm {

inline constexpr int KEEP_AUTO_BACKUPS = 14;

struct BackupEntry {
    QString path;        // the full path of the file
    qint64 size_kb = 1;  // whole kilobytes, at least 1
    QString modified;    // local "%Y-%m-%d %H:%M"
};

// Copies the live database to "quillmere_<stamp>[_<label>].db" in the backups folder and
// gives that file's path.
QString backup_database(const QString& label = QString());

// Every ".db" file of the backups folder (any letter case), highest name first.
std::vector<BackupEntry> list_backups();

// The day's automatic copy, then pruning to KEEP_AUTO_BACKUPS. Never raises.
void auto_backup();

// Refuses (ValueError "That file is not a Quillmere backup.") a file whose users, employees
// and clock_events tables cannot be read.
void check_backup_file(const QString& path);

// Checks the file, saves a "before_restore" copy of the live database, then copies the
// chosen file over it. Gives the safety copy's path.
QString restore_database(const QString& path);

}  // namespace qm
