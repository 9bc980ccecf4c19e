#pragma once
// The checks that refuse a file offered to a restore: the live database itself, and a file
// that could not serve as the program's database. Each refusal is a ValueError whose text
// says why; the chosen file and its folder are never written to.

#include "db/sqlite.h"

#include <QString>

namespace qm {

// Refuses the live database itself, also through a symbolic or a hard link: "That file is
// the database in use. Please choose a backup copy."
void refuse_live_database(const QString& chosen);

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
// upgraded it: one that cannot be read as a database ("That file is not a Quillmere
// backup."), a damaged one ("That file is damaged and cannot be restored."), one without
// readable users, employees and clock_events tables, one with triggers or views, one whose
// tables are not made as the program makes them, and one holding a row that the program
// could not read (core/readable_rows.h). A copy that can't be read or written is no
// refusal: its db::DbError goes on.
db::Connection open_checked(const QString& staged);

}  // namespace qm
