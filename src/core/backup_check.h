#pragma once
// What the backups and the restore do to every copy of the database they work on: SQLite's
// full integrity check, and the journal and flushing of a copy of their own.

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

}  // namespace qm
