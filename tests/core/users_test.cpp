/*
 * Checks the account rules through add_user, update_user, set_user_password and verify_user, both
 * the exact wording of each refusal and what is stored afterwards. Each test adds the accounts it
 * needs, makes a change or a refused request, then reads the state back. UsersTest reads it
 * through list_users, while the tests on AccountsTest also fetch raw rows by SQL to see columns
 * such as the salt. Where a request breaks several rules at once, the expected message fixes which
 * rule is checked first.
 */
#include "base/errors.h"
#include "core/users.h"
#include "db/database.h"

#include "support/data_folder.h"
#include "support/refusal.h"


namespace qm {
namespace {

// Finds accounts by name through list_users, so that the tests needn't assume which id an added
// account got.
class UsersTest : public test::DataFolderTest {
protected:
    // Compares with the stored name exactly, so the argument must be trimmed and lower case:
    // "bob", not "Bob". Disabled accounts are found too, which the tests rely on to enable one
    // again. An unknown name gives -1.
    static qint64 id_of(const char* name)
    {
        for (const UserRow& user : list_users()) {
            if (user.username == QLatin1StringView(name)) {
                return user.id;
            }
        }
        return -1;
    }

    // Gives a copy as of this call, so it has to be called again after each change. A name that
    // isn't listed gives an empty row.
    static UserRow user(const char* name)
    {
        for (const UserRow& row : list_users()) {
            if (row.username == QLatin1StringView(name)) {
                return row;
            }
        }
        return {};
    }
};

// Most rows break more than one rule, and the message shows which one wins: the name is judged
// first, then the role, then the password's length. "jo" with "short" and "owner" is told about
// the role, not about the password.
TEST_F(UsersTest, AddRefusalsInOrder)
{
    // Stored as "admin2", which is what makes "ADMIN2" in the last row a taken name.
    add_user(QStringLiteral(" Admin2 "), QStringLiteral("password"), QStringLiteral("admin"));
    // Expected for a tab and for a NUL. The tab is white space as well, but must not be reported
    // as a space. The NUL is appended as a QChar so that it becomes part of the name.
    const char* control = "Usernames can't contain control characters.";
    const struct {
        // Optional because a missing name and a blank one are separate inputs, though both are
        // refused with the same message.
        std::optional<QString> name;
        QString password;
        QString role;
        const char* message;
    } cases[] = {
        {QStringLiteral("   "), "short", "owner", "Username is required."},
        {std::nullopt, "password", "admin", "Username is required."},
        {QStringLiteral("jo smith"), "short", "owner", "Usernames can't contain spaces."},
        {QStringLiteral("jo\tsmith"), "short", "owner", control},
        {QStringLiteral("jo") + QChar(u'\0'), "password", "admin", control},
        {QStringLiteral("jo"), "short", "owner", "Please choose a role."},
        {QStringLiteral("jo"), "1234567", "viewer", "Passwords must be at least 8 characters long."},
        {QStringLiteral("ADMIN2"), "password", "viewer", "That username is already taken."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test::refusal_of([&] { add_user(c.name, c.password, c.role); }), c.message);
    }
    // Still one account, so none of the refused cases stored anything. This is an ASSERT because
    // the next lines read element 0, which an empty list wouldn't have.
    ASSERT_EQ(list_users().size(), 1u);
    EXPECT_EQ(list_users()[0].username, u"admin2");
    EXPECT_TRUE(list_users()[0].is_active);

    // Eight spaces satisfy the minimum length and work at sign-in. Passwords are therefore taken
    // as they are, while a name of spaces counts as missing.
    add_user(QStringLiteral("blanks"), QString(8, u' '), QStringLiteral("viewer"));
    EXPECT_EQ(verify_user(QStringLiteral("blanks"), QString(8, u' ')), u"viewer");
}

// Disabling an account doesn't free its name, and "BOB" collides with the stored "bob" despite the
// different case.
TEST_F(UsersTest, TakenNameIncludesDisabledAccounts)
{
    // Ann keeps an active administrator in place. Without her, disabling bob below would be
    // refused and the test would never reach its point.
    add_user(QStringLiteral("ann"), QStringLiteral("password"), QStringLiteral("admin"));
    add_user(QStringLiteral("bob"), QStringLiteral("password"), QStringLiteral("admin"));
    update_user(id_of("bob"), QStringLiteral("admin"), false);
    EXPECT_EQ(test::refusal_of([] {
                  add_user(QStringLiteral("BOB"), QStringLiteral("password"), QStringLiteral("viewer"));
              }),
              "That username is already taken.");
}

// The order is role, password length, existence of the user, own account, last administrator. Id
// 9999 belongs to nobody, so the first two rows show that the role and password are judged before
// the user is looked for.
TEST_F(UsersTest, UpdateRefusalsInOrder)
{
    add_user(QStringLiteral("ann"), QStringLiteral("password"), QStringLiteral("admin"));
    const qint64 ann = id_of("ann");
    const struct {
        qint64 id;
        QString role;
        bool active;
        std::optional<QString> password;
        // The name of the signed-in user making the change. The two rows that disable ann differ
        // only here: acting as "Ann" she hits the own-account rule, whatever the case of the name,
        // and with no acting name the same change falls through to the last-administrator rule.
        std::optional<QString> acting;
        const char* message;
    } cases[] = {
        {9999, "owner", true, std::nullopt, std::nullopt, "Please choose a role."},
        {9999, "admin", true, QStringLiteral("12345"), std::nullopt,
         "Passwords must be at least 8 characters long."},
        {9999, "admin", true, std::nullopt, std::nullopt, "That user no longer exists."},
        {ann, "admin", false, std::nullopt, QStringLiteral("Ann"), "You can't disable your own account."},
        {ann, "manager", true, std::nullopt, QStringLiteral("ann"),
         "There must always be at least one active administrator."},
        {ann, "admin", false, std::nullopt, std::nullopt,
         "There must always be at least one active administrator."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test::refusal_of([&] { update_user(c.id, c.role, c.active, c.password, c.acting); }),
                  c.message);
        // Looked at after every case, not once at the end, so a refusal that had already written
        // part of its change is pinned to its row.
        EXPECT_EQ(user("ann").role.value(), Role::Admin);
        EXPECT_TRUE(user("ann").is_active);
    }
}

TEST_F(UsersTest, TwoAdministratorsMayChangeEachOtherUntilOneIsLeft)
{
    add_user(QStringLiteral("ann"), QStringLiteral("password"), QStringLiteral("admin"));
    add_user(QStringLiteral("bob"), QStringLiteral("password"), QStringLiteral("admin"));
    // Ann may demote herself because bob is still an active administrator. Only disabling one's
    // own account is refused outright.
    update_user(id_of("ann"), QStringLiteral("manager"), true, std::nullopt, QStringLiteral("ann"));
    EXPECT_EQ(user("ann").role.value(), Role::Manager);
    // Bob is now the only active administrator, so a demotion is refused even though his account
    // would stay active.
    EXPECT_EQ(test::refusal_of([&] { update_user(id_of("bob"), QStringLiteral("viewer"), true); }),
              "There must always be at least one active administrator.");
    // A disabled administrator, or one already not an administrator, changes freely.
    update_user(id_of("ann"), QStringLiteral("admin"), false);
    // Ann is a disabled administrator here, so she doesn't count towards the one that must remain,
    // and taking her role away changes nothing for that rule.
    update_user(id_of("ann"), QStringLiteral("viewer"), false);
    // Makes ann an active administrator again. The next line needs it twice over: she is the
    // acting user, and she is the one left when bob goes.
    update_user(id_of("ann"), QStringLiteral("admin"), true);
    update_user(id_of("bob"), QStringLiteral("supervisor"), false, std::nullopt, QStringLiteral("ann"));
    EXPECT_EQ(user("bob").role.value(), Role::Supervisor);
    EXPECT_FALSE(user("bob").is_active);
}

// A dashboard stays open after its user was disabled or demoted in another copy of the
// program: what that user asks for is refused, and nothing changes.
TEST_F(UsersTest, AnActingAccountThatIsNoLongerAnActiveAdministratorChangesNothing)
{
    const char* refused = "Your account is no longer an active administrator, so it can't change users.";
    add_user(QStringLiteral("ann"), QStringLiteral("password"), QStringLiteral("admin"));
    add_user(QStringLiteral("bob"), QStringLiteral("password"), QStringLiteral("admin"));
    // Ann stays an active administrator throughout, so the refusals below can't come from the
    // last-administrator rule. Bob ends up disabled, max demoted, and "nobody" has no account at
    // all.
    add_user(QStringLiteral("max"), QStringLiteral("password"), QStringLiteral("admin"));
    update_user(id_of("bob"), QStringLiteral("admin"), false);
    update_user(id_of("max"), QStringLiteral("manager"), true);
    for (const QString acting : {"bob", "max", "nobody"}) {
        // With bob acting, this is a disabled user trying to enable himself again. With max
        // acting, the next request is a demoted user trying to regain his role.
        EXPECT_EQ(test::refusal_of([&] { update_user(id_of("bob"), QStringLiteral("admin"), true,
                                                     QStringLiteral("new password"), acting); }),
                  refused)
            << acting.toStdString();
        EXPECT_EQ(test::refusal_of([&] { update_user(id_of("max"), QStringLiteral("admin"), true,
                                                     std::nullopt, acting); }),
                  refused);
        EXPECT_EQ(test::refusal_of([&] { add_user(QStringLiteral("eve"), QStringLiteral("password"),
                                                  QStringLiteral("admin"), acting); }),
                  refused);
    }
    EXPECT_FALSE(user("bob").is_active);
    EXPECT_EQ(verify_user(QStringLiteral("bob"), QStringLiteral("new password")), std::nullopt);
    EXPECT_EQ(user("max").role.value(), Role::Manager);
    // Three accounts as before, so "eve" was not added by any of the three acting names.
    EXPECT_EQ(list_users().size(), 3u);

    // An active administrator, named as the signed-in user is, may.
    update_user(id_of("bob"), QStringLiteral("admin"), true, std::nullopt, QStringLiteral("Ann"));
    // Bob can act here only because the line before enabled him: the acting account is judged by
    // its present state.
    add_user(QStringLiteral("eve"), QStringLiteral("password"), QStringLiteral("viewer"), QStringLiteral("bob"));
    EXPECT_TRUE(user("bob").is_active);
    EXPECT_EQ(user("eve").role.value(), Role::Viewer);
}

TEST_F(UsersTest, PasswordChangesOnlyWhenGiven)
{
    add_user(QStringLiteral("ann"), QStringLiteral("password"), QStringLiteral("admin"));
    add_user(QStringLiteral("cat"), QStringLiteral("password"), QStringLiteral("viewer"));
    // A null string inside the optional counts as no new password. It is neither refused as too
    // short nor stored, while the role given with it does change.
    update_user(id_of("cat"), QStringLiteral("supervisor"), true, QString());
    EXPECT_EQ(verify_user(QStringLiteral("cat"), QStringLiteral("password")), u"supervisor");
    update_user(id_of("cat"), QStringLiteral("supervisor"), true, QStringLiteral("new password"));
    EXPECT_EQ(verify_user(QStringLiteral("cat"), QStringLiteral("password")), std::nullopt);
    EXPECT_EQ(verify_user(QStringLiteral("cat"), QStringLiteral("new password")), u"supervisor");
}

TEST_F(UsersTest, ListIsOrderedByName)
{
    // Added in an order that differs from the expected one, so a list in order of insertion would
    // fail.
    for (const char* name : {"zed", "amy", "max"}) {
        add_user(QString::fromLatin1(name), QStringLiteral("password"), QStringLiteral("viewer"));
    }
    std::vector<QString> names;
    for (const UserRow& row : list_users()) {
        names.push_back(row.username);
    }
    EXPECT_EQ(names, (std::vector<QString>{"amy", "max", "zed"}));
}

using AccountsTest = test::DataFolderTest;

// Reads the raw row, including columns that UserRow isn't used for here. The result is
// dereferenced unchecked, so the name must exist and be given in its stored form.
db::Row account(const char* name)
{
    db::Connection conn = db::get_connection();
    return *conn.query_one("SELECT * FROM users WHERE username = ?", {name});
}

TEST_F(AccountsTest, NamesAreStoredStrippedAndLowerCaseAndSignInIgnoresCase)
{
    EXPECT_FALSE(has_users());
    add_user(QStringLiteral("  Clerk2 "), QStringLiteral("correct horse"), QStringLiteral("manager"));
    EXPECT_TRUE(has_users());
    EXPECT_EQ(account("clerk2").text("role"), u"manager");
    EXPECT_EQ(verify_user(QStringLiteral("CLERK2"), QStringLiteral("correct horse")), u"manager");
    EXPECT_EQ(verify_user(QStringLiteral(" clerk2  "), QStringLiteral("correct horse")), u"manager");
    // The trailing space makes this a different password, whereas the spaces around the name in
    // the line above are ignored.
    EXPECT_EQ(verify_user(QStringLiteral("clerk2"), QStringLiteral("correct horse ")), std::nullopt);
    EXPECT_EQ(verify_user(QStringLiteral("nobody"), QStringLiteral("correct horse")), std::nullopt);
    // A missing name and password give no role, like a failed sign-in, and don't throw.
    EXPECT_EQ(verify_user(std::nullopt, std::nullopt), std::nullopt);
}

TEST_F(AccountsTest, TakenNamesAreRefusedWhateverTheirCase)
{
    add_user(QStringLiteral("ann"), QStringLiteral("password1"), QStringLiteral("viewer"));
    EXPECT_EQ(test::refusal_of([] {
                  add_user(QStringLiteral(" ANN "), QStringLiteral("password2"),
                           QStringLiteral("viewer"));
              }),
              "That username is already taken.");
    // The refused call must not have replaced the password of the existing ann.
    EXPECT_EQ(verify_user(QStringLiteral("ann"), QStringLiteral("password2")), std::nullopt);
}

TEST_F(AccountsTest, DisabledAccountsCannotSignInButStillCount)
{
    add_user(QStringLiteral("ann"), QStringLiteral("password1"), QStringLiteral("admin"));
    {
        // Plain SQL is used because update_user would refuse to disable the only administrator.
        db::Connection conn = db::get_connection();
        conn.execute("UPDATE users SET is_active = 0");
    }
    EXPECT_EQ(verify_user(QStringLiteral("ann"), QStringLiteral("password1")), std::nullopt);
    EXPECT_TRUE(has_users());
}

TEST_F(AccountsTest, NewPasswordReplacesSaltAndDigest)
{
    add_user(QStringLiteral("ann"), QStringLiteral("password1"), QStringLiteral("admin"));
    // Taken before the change, since the row is a copy and keeps the old salt for the comparison
    // below.
    const db::Row before = account("ann");
    set_user_password(before.integer("id"), QStringLiteral("password2"));
    EXPECT_NE(account("ann").text("salt"), before.text("salt"));
    EXPECT_EQ(verify_user(QStringLiteral("ann"), QStringLiteral("password1")), std::nullopt);
    EXPECT_EQ(verify_user(QStringLiteral("ann"), QStringLiteral("password2")), u"admin");
}

}  // namespace
}  // namespace qm
