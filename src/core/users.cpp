/*
 * Keeps the user accounts: sign-in checks, adding and changing users, listing them, and tests of
 * whether stored accounts can be read. Names are trimmed and lower-cased before they are stored or
 * looked up at sign-in, and passwords are stored as a digest with its salt. Changes made through
 * add_user and update_user are checked for form first; then, inside a write transaction, the
 * acting user is confirmed as an active administrator before the row is touched. Refusals meant
 * for the person typing are ValueErrors, while a stored row of the wrong form is a DataError.
 */
#include "core/users.h"

#include "base/errors.h"
#include "core/stored_code.h"
#include "core/typed_text.h"
#include "db/database.h"
#include "db/secrets.h"

namespace qm {
namespace {

QString name_refusal(NameRule rule)
{
    switch (rule) {
    case NameRule::Missing: return QStringLiteral("Username is required.");
    case NameRule::HasSpaces: return QStringLiteral("Usernames can't contain spaces.");
    case NameRule::HasControlCharacters: break;
    }
    // Reached by the control character case, whose wording is shared with the other typed texts.
    return control_characters_message(QStringLiteral("Usernames"));
}

void check_password(const QString& password)
{
    if (!is_long_enough(password)) {
        throw ValueError(QStringLiteral("Passwords must be at least %1 characters long.")
                             .arg(MIN_PASSWORD_LENGTH));
    }
}

// An empty `role`, from a stored text that names no known role, compares unequal to Role::Admin,
// so such an account doesn't count as an administrator.
bool is_active_admin(std::optional<Role> role, bool is_active)
{
    return role == Role::Admin && is_active;
}

// Refuses, inside the caller's transaction, a signed-in user whose account is no longer an
// active administrator; nothing is checked when no one is named.
void check_acting_admin(db::Connection& conn, const std::optional<QString>& acting_username)
{
    const QString acting = acting_username.value_or(QString());
    if (acting.isEmpty()) {
        return;
    }
    const std::optional<db::Row> account =
        conn.query_one("SELECT role, is_active FROM users WHERE username = ?", {acting.toLower()});
    // The role is read afresh from the table, so a user demoted or disabled since signing in is
    // refused here. An account that has been deleted is refused the same way.
    if (!account || !is_active_admin(read_role(account->text("role")), account->integer("is_active") != 0)) {
        throw ValueError(QStringLiteral(
            "Your account is no longer an active administrator, so it can't change users."));
    }
}

}  // namespace

// Returns the first rule broken, or nothing for a good name. Blanks at the ends are trimmed before
// the tests: " ann " passes, "ann lee" gives HasSpaces, and a tab between letters gives
// HasControlCharacters.
std::optional<NameRule> broken_name_rule(const QString& username)
{
    const QString name = username.trimmed();
    if (name.isEmpty()) {
        return NameRule::Missing;
    }
    if (name.contains(u' ')) {
        return NameRule::HasSpaces;
    }
    if (has_control_characters(name)) {
        return NameRule::HasControlCharacters;
    }
    return std::nullopt;
}

bool is_long_enough(const QString& password)
{
    // Counted in characters as typed: nothing is stripped and blanks count.
    return password.toUcs4().size() >= MIN_PASSWORD_LENGTH;
}

// Accounts are found by exact match on this form, so " Ann " and "ann" are one account. Changing
// the rule would leave names already stored out of reach.
QString normalise_username(const QString& username)
{
    return username.trimmed().toLower();
}

bool has_users()
{
    db::Connection conn = db::get_connection();
    return has_users(conn);
}

// Takes the caller's connection, so the count can be part of a transaction already open there.
bool has_users(db::Connection& conn)
{
    const std::optional<db::Row> row = conn.query_one("SELECT COUNT(*) AS n FROM users");
    return row && row->integer("n") > 0;
}

bool accounts_readable()
{
    try {
        db::Connection conn = db::get_connection();
        const std::vector<db::Row> found = conn.query("PRAGMA integrity_check(users)");
        // SQLite answers with a single row "ok" when it finds no problem, and otherwise with rows
        // describing what it found.
        return found.size() == 1 && found[0].at(0) == db::Value(QStringLiteral("ok"));
    } catch (const db::DbError& error) {
        if (error.is_unreadable_database()) {
            return false;
        }
        // Other database failures say nothing about the accounts themselves, so they go on to the
        // caller.
        throw;
    }
}

void check_user_row(const db::Row& row)
{
    // Builds the error without throwing it, and quotes the value the column holds.
    const auto unreadable = [&row](const char* column, const char* what) {
        return DataError(QStringLiteral("users.%1 holds '%2', which is not %3.")
                             .arg(QString::fromLatin1(column), row.text(column),
                                  QString::fromLatin1(what)));
    };
    const QString name = row.text("username");
    // A stored "Ann" is refused even though it breaks no name rule: sign-in looks for "ann" and
    // would never find it.
    if (name != normalise_username(name) || broken_name_rule(name)) {
        throw unreadable("username", "a user name as accounts are stored");
    }
    if (!db::has_stored_form({row.text("password_hash"), row.text("salt")})) {
        throw DataError(QStringLiteral("The password digest and salt of user %1 are not of "
                                       "the form the program stores.")
                            .arg(name));
    }
    // Called for its check alone; the role it reads is not used.
    stored_code(read_role, row.text("role"), "users.role");
    check_flag(row, "users", "is_active");
}

bool has_active_administrator(db::Connection& conn)
{
    return conn.query_one("SELECT 1 FROM users WHERE role = ? AND is_active = 1",
                          {role_key(Role::Admin)})
        .has_value();
}

// Does no length check of its own, so the caller must have run check_password. The digest and salt
// go into one UPDATE because a digest can only be checked with the salt it was made with.
void set_user_password(qint64 user_id, const QString& password)
{
    const db::SecretHash hash = db::hash_secret(password, QString(), db::PBKDF2_ROUNDS);
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    conn.execute("UPDATE users SET password_hash = ?, salt = ? WHERE id = ?",
                 {hash.digest, hash.salt, user_id});
    transaction.commit();
}

// Returns the role as the table holds it, or nothing when sign-in fails. An unknown name, a
// disabled account and a wrong password all give the same answer.
std::optional<QString> verify_user(const std::optional<QString>& username,
                                   const std::optional<QString>& password)
{
    const QString name = normalise_username(username.value_or(QString()));
    // Declared outside the block so that the row outlives the connection, which is closed before
    // the slow password check.
    std::optional<db::Row> account;
    {
        db::Connection conn = db::get_connection();
        account = conn.query_one(
            "SELECT password_hash, salt, role FROM users WHERE username = ? AND is_active = 1",
            {name});
    }
    const QString typed = password.value_or(QString());
    if (!account) {
        // Does the work of a password check although there is no account; without it, an unknown
        // name would be answered noticeably faster than a wrong password.
        db::spend_dummy_check(typed, db::PBKDF2_ROUNDS);
        return std::nullopt;
    }
    if (!db::check_secret(typed, account->text("password_hash"), account->text("salt"))) {
        return std::nullopt;
    }
    return account->text("role");
}

std::vector<UserRow> list_users()
{
    db::Connection conn = db::get_connection();
    std::vector<UserRow> users;
    // The digest and salt are not among the columns read, so they don't travel with the list.
    for (const db::Row& row : conn.query(
             "SELECT id, username, role, is_active, created_at FROM users ORDER BY username")) {
        users.push_back({row.integer("id"), row.text("username"),
                         StoredValue<Role>::read(row.text("role"), read_role),
                         row.integer("is_active") != 0, stored_time(row.text("created_at"))});
    }
    return users;
}

void add_user(const std::optional<QString>& username, const QString& password, const QString& role,
              const std::optional<QString>& acting_username)
{
    const QString name = normalise_username(username.value_or(QString()));
    if (const std::optional<NameRule> broken = broken_name_rule(name)) {
        throw ValueError(name_refusal(*broken));
    }
    const Role chosen = chosen_code<ValueError>(read_role, role, "Please choose a role.");
    check_password(password);
    // Worked out before the write lock is taken, so that punches need not wait for it.
    const db::SecretHash hash = db::hash_secret(password, QString(), db::PBKDF2_ROUNDS);
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    check_acting_admin(conn, acting_username);
    try {
        conn.execute("INSERT INTO users (username, password_hash, salt, role) VALUES (?, ?, ?, ?)",
                     {name, hash.digest, hash.salt, role_key(chosen)});
    } catch (const db::DbError& error) {
        // The table's unique constraint decides whether a name is taken. A lookup beforehand would
        // add nothing, as the INSERT has to handle the clash anyway.
        if (error.is_unique_violation()) {
            throw ValueError(QStringLiteral("That username is already taken."));
        }
        throw;
    }
    transaction.commit();
}

void update_user(qint64 user_id, const QString& role, bool is_active,
                 const std::optional<QString>& new_password,
                 const std::optional<QString>& acting_username)
{
    const Role chosen = chosen_code<ValueError>(read_role, role, "Please choose a role.");
    const QString password = new_password.value_or(QString());
    // Null and empty both mean that the password stays as it is. A new one that is too short is
    // refused here, before the role or the active flag is changed.
    if (!password.isEmpty()) {
        check_password(password);
    }
    {
        db::Connection conn = db::get_connection();
        // One write transaction from the reads to the update, so that two windows cannot
        // both take away the last active administrator, and the signed-in user is still
        // an administrator when the change is made.
        db::Transaction transaction(conn);
        check_acting_admin(conn, acting_username);
        const std::optional<db::Row> row =
            conn.query_one("SELECT * FROM users WHERE id = ?", {user_id});
        if (!row) {
            throw ValueError(QStringLiteral("That user no longer exists."));
        }
        const QString acting = acting_username.value_or(QString());
        // Applies even when other active administrators remain.
        if (!acting.isEmpty() && row->text("username") == acting.toLower() && !is_active) {
            throw ValueError(QStringLiteral("You can't disable your own account."));
        }
        // The count matters only when this change takes away an active administrator, by a new
        // role or by disabling. With two of them, disabling one finds 1 other and passes; with
        // one, it finds 0 and is refused.
        if (is_active_admin(read_role(row->text("role")), row->integer("is_active") != 0)
            && !is_active_admin(chosen, is_active)) {
            const qint64 others =
                conn.query_one("SELECT COUNT(*) AS n FROM users "
                               "WHERE role = ? AND is_active = 1 AND id != ?",
                               {role_key(Role::Admin), user_id})
                    ->integer("n");
            if (others == 0) {
                throw ValueError(
                    QStringLiteral("There must always be at least one active administrator."));
            }
        }
        conn.execute("UPDATE users SET role = ?, is_active = ? WHERE id = ?",
                     {role_key(chosen), is_active, user_id});
        transaction.commit();
    }
    if (!password.isEmpty()) {
        set_user_password(user_id, password);
    }
}

}  // namespace qm
