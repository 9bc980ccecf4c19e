#pragma once
// The database file: its schema, how every operation opens its connection, the audit
// line that changes to business records leave behind.

#include "db/sqlite.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace qm::db {

inline constexpr int SCHEMA_VERSION = 5;

// The employee columns that every start adds when the table lacks them, in order.
struct AddedColumn {
    const char* name;
    const char* definition;
};
extern const std::vector<AddedColumn> EMPLOYEE_COLUMNS;

// A new connection to the database file, foreign keys on, reading pages into SQLite's own
// cache; a database file that does not exist yet is made readable by its owner only.
// The caller commits its own writes; whatever is not committed when the connection goes is
// rolled back.
Connection get_connection();

// Has the connection read its database's pages straight from the file mapped into memory,
// as far as SQLite maps, rather than copied in by a call to the system each, for a reading
// of the whole file. Writes go to the file as before.
void read_through_memory_map(Connection& conn);

// Creates what is missing of the schema, adds missing employee columns and sets the user
// version, inside the caller's transaction. Safe to repeat: on a database whose schema is
// current it writes nothing.
void upgrade_schema(Connection& conn);

// Puts the database in write-ahead-log mode, then upgrades its schema in a transaction of
// its own. Safe to repeat.
void initialize_database();

// Whether initialize_database would write nothing: the database of `conn` keeps its
// write-ahead log and its schema is current. Tried in a transaction that is rolled back.
bool schema_is_current(Connection& conn);

struct TableColumn {
    QString table;
    QString column;
};

// The first column of the program's schema, table by table, that the database of `conn`
// lacks; tables that it lacks altogether count as lacking all their columns.
std::optional<TableColumn> missing_column(Connection& conn);

// Adds one audit-log line on the caller's connection, inside the caller's transaction.
void log_action(Connection& conn, const std::optional<QString>& username, const QString& action,
                const QString& detail = QString());

// The number of rows of `table` (one of the schema's own tables) for each employee that has
// any; employees without a row are absent.
std::map<qint64, qint64> rows_per_employee(const char* table);

}  // namespace qm::db
