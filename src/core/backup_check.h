#pragma once
// What the backups check in a database file: that SQLite finds no damage in it, and, for a
// file chosen for a restore, that it can serve as the program's database.

#include "db/sqlite.h"

#include <QString>

#include <optional>

namespace qm {

// What SQLite's full integrity check finds first in the database of `conn` (it reads every
// page and compares every index with its table), or nothing when it finds no damage.
std::optional<QString> damage_in(db::Connection& conn);

// A copy of a database in write-ahead-log mode starts out in that mode too: this makes it a
// file with a rollback journal, which any SQLite opens without leaving files beside it.
void use_rollback_journal(db::Connection& conn);

// For a file of our own under a temporary name: one that a crash leaves half-written is
// thrown away, and a finished copy is flushed to disk whole before it takes its name.
void without_flushing(db::Connection& conn);

// How a failure to make the private copy of a chosen file in `folder` is told.
QString could_not_copy(const QString& chosen, const QString& folder);

// Puts the bytes of the chosen file, and of a log or journal that SQLite left beside it,
// into the private file `staged` and beside it, so that opening `staged` finds what opening
// the chosen file would, while the chosen file and its folder stay untouched. Refuses a path
// that is not a readable file with "That file is not a Quillmere backup."; a copy that can't
// be written is an OsError naming the chosen file and the folder.
void stage_chosen_file(const QString& chosen, const QString& staged);

// Opens the staged copy of a chosen file as an ordinary database and refuses it
// (ValueError) unless it can serve as the program's database once the next start has
// upgraded it: a damaged file with "That file is damaged and cannot be restored.". A copy
// that can't be read or written is no refusal: its db::DbError goes on.
db::Connection open_checked(const QString& staged);

}  // namespace qm
