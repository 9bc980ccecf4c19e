/*
 * Checks the roles, what each may do, and the signed-in user that `can` consults. That user is
 * state shared by the whole process, set through set_current_user, so the tests set it before
 * asking and the fixture clears it afterwards.
 */
#include "core/access.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

class AccessTest : public ::testing::Test {
protected:
    // Without this, the user signed in by one test would still hold permissions in the next.
    void TearDown() override { set_current_user(std::nullopt, std::nullopt); }
};

TEST_F(AccessTest, EachRoleHoldsExactlyItsPermissions)
{
    // Rows: permissions in order; columns: admin, manager, supervisor, viewer.
    const std::vector<std::tuple<Permission, const char*, std::array<bool, 4>>> matrix = {
        {Permission::EmployeesEdit, "employees_edit", {true, true, false, false}},
        {Permission::PayView, "pay_view", {true, true, false, false}},
        {Permission::ClockCorrect, "clock_correct", {true, true, true, false}},
        {Permission::LeaveManage, "leave_manage", {true, true, false, false}},
        {Permission::ContractsManage, "contracts_manage", {true, true, false, false}},
        {Permission::PayrollRun, "payroll_run", {true, true, false, false}},
        {Permission::ReportsView, "reports_view", {true, true, true, true}},
        {Permission::SettingsManage, "settings_manage", {true, false, false, false}},
        {Permission::UsersManage, "users_manage", {true, false, false, false}},
    };
    // Each of the 36 pairs is checked twice: directly by role, then through the signed-in user.
    // `held[r]` is right only while ROLE_ORDER runs in the order of the columns, which
    // RolesAndLabels checks. For ClockCorrect, r = 2 is the supervisor and expects true; r = 3 is
    // the viewer and expects false.
    for (const auto& [permission, key, held] : matrix) {
        for (std::size_t r = 0; r < ROLE_ORDER.size(); ++r) {
            EXPECT_EQ(role_can(ROLE_ORDER[r], permission), held[r])
                << key << " for " << role_key(ROLE_ORDER[r]).toStdString();
            set_current_user(QStringLiteral("someone"), role_key(ROLE_ORDER[r]));
            EXPECT_EQ(can(permission), held[r])
                << key << " for " << role_key(ROLE_ORDER[r]).toStdString();
        }
    }
}

TEST_F(AccessTest, RolesAndLabels)
{
    const std::tuple<Role, const char*, const char*> roles[] = {
        {Role::Admin, "admin", "Administrator"},
        {Role::Manager, "manager", "Manager"},
        {Role::Supervisor, "supervisor", "Supervisor"},
        {Role::Viewer, "viewer", "View only"},
    };
    // This has to stop the test, since a longer ROLE_ORDER would make the loop read past the end
    // of `roles`.
    ASSERT_EQ(ROLE_ORDER.size(), std::size(roles));
    for (std::size_t i = 0; i < ROLE_ORDER.size(); ++i) {
        const auto& [role, key, label] = roles[i];
        EXPECT_EQ(ROLE_ORDER[i], role);
        EXPECT_EQ(role_key(role), QString::fromLatin1(key));
        EXPECT_EQ(role_label(role), QString::fromLatin1(label));
        EXPECT_EQ(read_role(QString::fromLatin1(key)), role);
        EXPECT_EQ(shown_role(QString::fromLatin1(key)), QString::fromLatin1(label));
    }
    // Keys are matched exactly: neither capitals nor a leading space are forgiven.
    for (const char16_t* key : {u"owner", u"Admin", u" admin", u""}) {
        EXPECT_EQ(read_role(key), std::nullopt) << QString::fromUtf16(key).toStdString();
    }
    // An unknown role is shown by its stored text rather than as nothing.
    EXPECT_EQ(shown_role(QStringLiteral("owner")), u"owner");
}

TEST_F(AccessTest, SignedInUserIsNormalised)
{
    // The name is trimmed and put in lower case; a space inside it stays, as "jo smith" shows.
    set_current_user(QStringLiteral(" Clerk2 "), QStringLiteral("manager"));
    EXPECT_EQ(current_username(), u"clerk2");
    EXPECT_EQ(current_role(), u"manager");
    set_current_user(QStringLiteral("jo smith"), QStringLiteral("viewer"));
    EXPECT_EQ(current_username(), u"jo smith");
    // A blank name counts as no name, yet the role still applies: `can` goes by the role alone.
    set_current_user(QStringLiteral("   "), QStringLiteral("admin"));
    EXPECT_EQ(current_username(), std::nullopt);
    EXPECT_TRUE(can(Permission::UsersManage));
    // ReportsView is the one permission that all four roles hold, so refusing it shows that an
    // unknown role holds nothing, not even what a viewer has.
    set_current_user(QStringLiteral("x"), QStringLiteral("owner"));
    EXPECT_FALSE(can(Permission::ReportsView));
    set_current_user(std::nullopt, std::nullopt);
    EXPECT_EQ(current_username(), std::nullopt);
    EXPECT_EQ(current_role(), std::nullopt);
    EXPECT_FALSE(can(Permission::ReportsView));
}

}  // namespace
}  // namespace qm
