#pragma once
// How a database's tables are made, compared with the tables the program makes: table by
// table, each column's definition (type, default, NOT NULL, CHECK, REFERENCES, collation),
// the table's own constraints and options, and its indexes. Tables are compared whatever
// the order of their columns, so a table whose later columns were added one by one matches
// one made with them all at once.

#include "db/sqlite.h"

#include <QString>

#include <optional>

namespace qm::db {

struct TableDifference {
    QString table;
    bool foreign = false;  // a table the program does not make at all
};

// The first table of the database of `conn`, by name, that the program does not make or
// makes otherwise. Tables that the database lacks are not counted here (see
// missing_column); nor are SQLite's own.
std::optional<TableDifference> table_difference(Connection& conn);

}  // namespace qm::db
