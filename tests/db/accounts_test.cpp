/*
 * Checks accounts at the database level, where create_user stores a name and password and
 * verify_user answers with the role or nothing. Names are trimmed and lower-cased both when stored
 * and at sign-in, while passwords must match exactly. A taken name shows up as a DbError for a
 * unique violation, not as a worded refusal.
 */
#include "db/database.h"

#include "support/data_folder.h"

namespace qm::db {
namespace {

using AccountsTest = test::DataFolderTest;

// Dereferences the result unchecked, so the name must exist and be given as stored.
Row account(const char* name)
{
    Connection conn = get_connection();
    return *conn.query_one("SELECT * FROM users WHERE username = ?", {name});
}

TEST_F(AccountsTest, NamesAreStoredStrippedAndLowerCaseAndSignInIgnoresCase)
{
    EXPECT_FALSE(has_users());
    create_user(QStringLiteral("  Clerk2 "), QStringLiteral("correct horse"), QStringLiteral("manager"));
    EXPECT_TRUE(has_users());
    EXPECT_EQ(account("clerk2").text("role"), u"manager");
    EXPECT_EQ(verify_user(QStringLiteral("CLERK2"), QStringLiteral("correct horse")), u"manager");
    EXPECT_EQ(verify_user(QStringLiteral(" clerk2  "), QStringLiteral("correct horse")), u"manager");
    EXPECT_EQ(verify_user(QStringLiteral("clerk2"), QStringLiteral("correct horse ")), std::nullopt);
    EXPECT_EQ(verify_user(QStringLiteral("nobody"), QStringLiteral("correct horse")), std::nullopt);
    EXPECT_EQ(verify_user(std::nullopt, std::nullopt), std::nullopt);
}

TEST_F(AccountsTest, DefaultRoleAndTakenNames)
{
    // No role is passed, so the account gets the default, "viewer".
    create_user(QStringLiteral("ann"), QStringLiteral("password1"));
    EXPECT_EQ(account("ann").text("role"), u"viewer");
    try {
        create_user(QStringLiteral(" ANN "), QStringLiteral("password2"));
        // Reached only if nothing was thrown. Without it, a stored duplicate would pass unnoticed.
        FAIL() << "a taken name was stored";
    } catch (const DbError& error) {
        // Any database failure lands here, so the kind is checked too.
        EXPECT_TRUE(error.is_unique_violation());
    }
}

TEST_F(AccountsTest, DisabledAccountsCannotSignInButStillCount)
{
    create_user(QStringLiteral("ann"), QStringLiteral("password1"), QStringLiteral("admin"));
    {
        Connection conn = get_connection();
        conn.execute("UPDATE users SET is_active = 0");
    }
    EXPECT_EQ(verify_user(QStringLiteral("ann"), QStringLiteral("password1")), std::nullopt);
    EXPECT_TRUE(has_users());
}

TEST_F(AccountsTest, NewPasswordReplacesSaltAndDigest)
{
    create_user(QStringLiteral("ann"), QStringLiteral("password1"), QStringLiteral("admin"));
    // A copy from before the change, kept to compare the salts.
    const Row before = account("ann");
    set_user_password(before.integer("id"), QStringLiteral("password2"));
    EXPECT_NE(account("ann").text("salt"), before.text("salt"));
    EXPECT_EQ(verify_user(QStringLiteral("ann"), QStringLiteral("password1")), std::nullopt);
    EXPECT_EQ(verify_user(QStringLiteral("ann"), QStringLiteral("password2")), u"admin");
}

}  // namespace
}  // namespace qm::db
