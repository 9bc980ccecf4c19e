#pragma once
// Adding and changing sign-in accounts under the safety rules: a minimum password
// length, user names without spaces, only the known roles, nobody disables their own
// account, and one active administrator always remains.

#include <QString>

#include <optional>
#include <vector>

namespace qm {

inline constexpr int MIN_PASSWORD_LENGTH = 8;

struct UserRow {
    qint64 id = 0;
    QString username;
    QString role;  // the key as stored, which a database edited by hand may hold as no role
    qint64 is_active = 1;
    QString created_at;
};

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
