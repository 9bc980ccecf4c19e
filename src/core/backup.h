#pragma once
// Copies of the whole database file in the backups folder: labelled copies, the daily
// automatic copy with its pruning, the list of copies, and the restore of a chosen copy.
//
// A copy is written under a temporary name that the list and the pruning never take, is
// checked and flushed to disk, and only then takes its final name; a copy that fails, or a
// process that ends part-way, leaves no file under a backup's name, and the next copy
// removes what a crash left behind. Every copy is one ordinary SQLite file, readable by its
// owner only.

#include "base/errors.h"
#include "base/local_time.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

inline constexpr int KEEP_AUTO_BACKUPS = 14;

struct BackupEntry {
    QString path;        // the full path of the file
    qint64 size_kb = 1;  // whole kilobytes, at least 1
    QString modified;    // local "%Y-%m-%d %H:%M"
};

// A backup found the database damaged, and kept nothing. The text says so, with what
// SQLite's full integrity check found first.
class DamagedDatabase : public DataError {
public:
    explicit DamagedDatabase(const QString& finding);
    const QString& finding() const { return finding_; }

private:
    QString finding_;
};

// What a check found when the database was damaged.
struct DatabaseDamage {
    QString finding;                   // what SQLite found first, in its own words
    std::optional<QString> good_copy;  // the newest of the program's backups that restores
    bool opens = true;                 // whether the database still opens as one
    bool accounts_read = true;         // whether, as it opens, its accounts still read

    // Whether anyone can still sign in.
    bool accounts_readable() const { return opens && accounts_read; }
};

// The steps of a long copy, for a screen that shows how far it has come.
enum class BackupStep {
    Copying,           // the database's pages into the copy
    Checking,          // the copy, or the chosen file, with SQLite's full check
    SavingSafetyCopy,  // the live records, before a restore replaces them
    Restoring,         // the chosen file's pages in place of the live ones
};

// Told as a copy goes on, on the thread that makes it: the step, and for the steps that
// copy pages the pages done of all (0 of 0 for the others). With someone to tell, pages are
// copied in steps of some thousand, one consistent state of the database all the same.
using BackupProgress = std::function<void(BackupStep step, qint64 done, qint64 total)>;

// Whether `name` is one the program gives its backups: "quillmere_<stamp>[_<label>].db".
bool is_backup_name(const QString& name);

// Copies the live database to "quillmere_<stamp>[_<label>].db" in the backups folder and
// gives that file's path. The copy is checked with SQLite's full integrity check, which
// reads the copy only, never the live file, and so holds no lock that a punch waits for. A
// lock that another connection holds for more than a few seconds makes it fail
// (db::DbError), a copy that can't be written an OsError naming it, and a damaged database
// DamagedDatabase.
QString backup_database(const QString& label = QString(), const BackupProgress& progress = {});

// Every ".db" file of the backups folder (any letter case), highest name first.
std::vector<BackupEntry> list_backups();

// The automatic copy of the day of `now`, named by `now`, then pruning to KEEP_AUTO_BACKUPS; only a copy that passed its
// check is followed by pruning. When the day's copy is made already, or another copy of the
// program is making it, the live database is checked the same way and no copy is kept, so
// that damage that came later in the day is found too; that check, which keeps nothing,
// stops once `stop` is requested (the program is ending), and then finds nothing. Never
// raises: a failure is logged. When the database is damaged, gives what was found and the
// newest backup that a restore would take. Takes the time of a backup: a start runs it off
// the window's thread, told of its steps through `progress`.
std::optional<DatabaseDamage> auto_backup(const QDateTime& now = local_now(),
                                          const BackupProgress& progress = {},
                                          std::stop_token stop = {});

// The newest of the program's own backups that check_backup_file takes, or nothing.
std::optional<QString> newest_good_backup();

// Refuses, with a ValueError whose text says why, a file that could not serve as the
// database, by the checks of core/restore_check.h: one that cannot be read as a database
// ("That file is not a Quillmere backup."), a damaged one (by SQLite's full integrity check:
// "That file is damaged and cannot be restored."), one without readable users, employees and
// clock_events tables, one with triggers or views, one whose tables, once the start-up's
// upgrade has brought it forward, are not made as the program makes them (a column missing,
// another column, index, constraint or table), and one holding a row that the program could
// not read where it reads it. The check works on a private copy in the backups folder, so
// nothing is ever written to or beside the file.
void check_backup_file(const QString& path);

// Refuses the live database itself (also through a link) and whatever check_backup_file
// refuses. A live database that no longer opens is replaced whole, its file kept byte for
// byte as the "before_restore" copy (core/unreadable_database.h). Otherwise brings the
// chosen records to the current schema, saves a "before_restore" copy of the live records
// as they stand (also when they are damaged) under a name that no file has yet, takes the
// live database's write lock, calls `before_replacing`, and puts the chosen records in
// place of the live ones, which stay in the program's own journal mode.
//
// With the write-ahead log the safety copy is read before the lock, so that writers wait
// only for the replacement; when anything was committed between that reading and the lock,
// the copy is made again under the lock. Every change that another program stored is so
// either in the safety copy or, having waited for the lock, in the restored records, which
// that program reads at once as it reads its own. From the safety copy on, the restore is
// under way (restore_under_way), for every copy of the program. Gives the safety copy's
// path. A failure after the checks leaves the live records as they were; one to write a
// file names the chosen file, the backup or the database, never a temporary file.
QString restore_database(const QString& path,
                         const std::function<void()>& before_replacing = {},
                         const BackupProgress& progress = {});

// Whether a restore, in this or another copy of the program on the same data folder, is
// saving its safety copy or putting a backup's records in place now.
bool restore_under_way();

// Runs `write`, a change that a restore must not make fail, such as a punch: while a restore
// is under way it waits for its end first (calling `waiting`, once), and when it found the
// database locked past its wait while a restore was under way, it is run again once that
// restore has ended. Every other failure goes on to the caller.
void after_restores(const std::function<void()>& write, const std::function<void()>& waiting);

// Removes the temporary files that a copy, a check or a restore stopped part-way left in the
// data folder beside the database: only the program's own temporary names, and none that a
// copy of the program still writes. Never raises.
void remove_leftovers_beside_database();

}  // namespace qm
