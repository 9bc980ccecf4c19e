#pragma once
// Whether the program could work with every row of a database where it reads it: every
// row's employee or pay run there, the settings as the settings page saves them, every
// account, employee, clock record, break and leave record as the program's own writers
// store them (flags of 1 or 0, a leave record's days a number within its dates), every pay
// run and the snapshot of every line of a final run. A file that a restore put in place
// holding a row that does not read would keep the sign-in, a punch or a page from working,
// or leave the row out of the hours, the leave or the pay without a word, so a restore
// checks each one through the readers the program itself uses. Only what the program could
// not work with is refused: what the dialogs refuse only of what is typed anew (an employee
// number with an invisible character in it, which earlier versions stored), and whatever
// the writers take (a pay run of more than a year), restores.

#include "db/sqlite.h"

#include <QString>

#include <optional>

namespace qm {

struct UnreadableRow {
    QString table;
    QString row;     // its id, or a setting's key
    QString reason;  // what the reader said, a sentence
};

// The first row of the database of `conn`, table by table, that does not read, or nothing.
// The database has the program's tables and columns.
std::optional<UnreadableRow> first_unreadable_row(db::Connection& conn);

}  // namespace qm
