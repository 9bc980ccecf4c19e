#pragma once
// The database file: its schema, how every operation opens its connection, the audit
// line that changes to business records leave behind, and the sign-in accounts.

#include "core/access.h"
#include "db/secrets.h"
#include "db/sqlite.h"

#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace qm::db {

inline constexpr int SCHEMA_VERSION = 5;

// The employee columns that every start adds when the table lacks them, in order.
struct AddedColumn {
    const char* name;
    const char* definition;
};
extern const std::vector<AddedColumn> EMPLOYEE_COLUMNS;

// A new connection to the database file, foreign keys on; a database file that does not
// exist yet is made readable by its owner only. The caller commits its own writes;
// whatever is not committed when the connection goes is rolled back.
Connection get_connection();

// Creates what is missing of the schema, adds missing employee columns and sets the user
// version, inside the caller's transaction. Safe to repeat: on a database whose schema is
// current it writes nothing.
void upgrade_schema(Connection& conn);

// Puts the database in write-ahead-log mode, then upgrades its schema in a transaction of
// its own. Safe to repeat.
void initialize_database();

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

// ---- sign-in accounts ----

// True when the users table has at least one row, active or not.
bool has_users();

// Stores a new account with the name stripped and lower-cased and the role key as given.
// A name that is taken raises the database's uniqueness error.
void create_user(const QString& username, const QString& password,
                 const QString& role = role_key(Role::Viewer));
// The same with the password's digest worked out already, on the caller's connection and
// inside its transaction.
void create_user(Connection& conn, const QString& username, const SecretHash& password,
                 const QString& role);

// Replaces an account's salt and password digest.
void set_user_password(qint64 user_id, const QString& password);

// The role key of the active account whose name and password these are, as stored, or
// nothing.
std::optional<QString> verify_user(const std::optional<QString>& username,
                                   const std::optional<QString>& password);

// User names are stored stripped of white space at both ends and in lower case.
QString normalise_username(const QString& username);

}  // namespace qm::db
