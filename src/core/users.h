#pragma once
// The sign-in accounts: signing in, and adding and changing accounts under the safety
// rules: a minimum password length, user names without spaces, only the known roles,
// nobody disables their own account, and one active administrator always remains.

#include "core/access.h"
#include "core/stored_value.h"
#include "db/sqlite.h"

#include <QString>

#include <optional>
#include <vector>

namespace qm {

inline constexpr int MIN_PASSWORD_LENGTH = 8;

struct UserRow {
    qint64 id = 0;
    QString username;
    // A stored key that is no role, as a database edited by hand may hold, is kept to be
    // shown as it stands; it grants nothing.
    StoredValue<Role> role;
    bool is_active = true;
    StoredTime created_at;
};

// The rules of a new account's name that a screen words in its own way.
enum class NameRule {
    Missing,            // empty once stripped
    HasSpaces,
    HasControlCharacters,
};

// The first rule that a user name, stripped of white space at both ends, breaks.
std::optional<NameRule> broken_name_rule(const QString& username);

// True for a password of at least MIN_PASSWORD_LENGTH characters as typed, blanks included.
bool is_long_enough(const QString& password);

// User names are stored stripped of white space at both ends and in lower case.
QString normalise_username(const QString& username);

// True when the users table has at least one row, active or not.
bool has_users();
bool has_users(db::Connection& conn);

// Whether the accounts still read, every row and the index by which the sign-in finds a
// name: false when the database file is damaged there. Any other failure goes on to the
// caller.
bool accounts_readable();

// Raises, for a row read with every column of users, a DataError naming the column that
// the sign-in and the users tab could not read as the program stores it: a user name not
// stripped, in lower case and as add_user takes it; a password digest or salt not of the
// form hash_secret gives; a role that is no role; an active flag other than 1 or 0.
void check_user_row(const db::Row& row);

// Whether the caller's database holds an active administrator, the account that the rules
// of update_user always leave.
bool has_active_administrator(db::Connection& conn);

// The role key of the active account whose name and password these are, as stored, or
// nothing.
std::optional<QString> verify_user(const std::optional<QString>& username,
                                   const std::optional<QString>& password);

// Replaces an account's salt and password digest.
void set_user_password(qint64 user_id, const QString& password);

// Every account, active or disabled, by user name.
std::vector<UserRow> list_users();

// Adds an active account with the role of that key; refusals are ValueErrors, checked
// before anything is written. `acting_username`, when given, is the signed-in user, who
// must still be an active administrator in the database when the account is stored (a
// dashboard can stay open after its user was disabled in another copy of the program).
void add_user(const std::optional<QString>& username, const QString& password, const QString& role,
              const std::optional<QString>& acting_username = std::nullopt);

// Changes an account's role and active state and, when `new_password` is not empty, its
// password. `acting_username`, when given, is the signed-in user, who must still be an
// active administrator in the database and may not disable their own account.
void update_user(qint64 user_id, const QString& role, bool is_active,
                 const std::optional<QString>& new_password = std::nullopt,
                 const std::optional<QString>& acting_username = std::nullopt);

}  // namespace qm
