#pragma once
// Whether the program could read every row of a database where it reads it: the settings
// as the settings page saves them, every employee, clock record, break and leave record,
// every pay run and the snapshot of every line of a final run. A file that a restore put in
// place holding a row that does not read would keep the sign-in, a punch or a page from
// working, so a restore checks each one through the readers the program itself uses.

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
