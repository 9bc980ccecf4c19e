#include "core/access.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

class AccessTest : public ::testing::Test {
protected:
    void TearDown() override { set_current_user(std::nullopt, std::nullopt); }
};

TEST_F(AccessTest, EachRoleHoldsExactlyItsPermissions)
{
    // Rows: permissions in order; columns: admin, manager, supervisor, viewer.
    const std::vector<std::pair<const char*, std::array<bool, 4>>> matrix = {
        {"employees_edit", {true, true, false, false}},
        {"pay_view", {true, true, false, false}},
        {"clock_correct", {true, true, true, false}},
        {"leave_manage", {true, true, false, false}},
        {"contracts_manage", {true, true, false, false}},
        {"payroll_run", {true, true, false, false}},
        {"reports_view", {true, true, true, true}},
        {"settings_manage", {true, false, false, false}},
        {"users_manage", {true, false, false, false}},
    };
    ASSERT_EQ(PERMISSION_LABELS.size(), matrix.size());
    for (std::size_t p = 0; p < matrix.size(); ++p) {
        EXPECT_STREQ(PERMISSION_LABELS[p].key, matrix[p].first);
        for (std::size_t r = 0; r < ROLE_ORDER.size(); ++r) {
            set_current_user(QStringLiteral("someone"), role_key(ROLE_ORDER[r]));
            EXPECT_EQ(can(QString::fromLatin1(matrix[p].first)), matrix[p].second[r])
                << matrix[p].first << " for " << role_key(ROLE_ORDER[r]).toStdString();
        }
    }
    set_current_user(QStringLiteral("someone"), QStringLiteral("admin"));
    EXPECT_FALSE(can(QStringLiteral("fly")));
    EXPECT_FALSE(can(QString()));
}

TEST_F(AccessTest, RolesAndLabels)
{
    const std::tuple<Role, const char*, const char*> roles[] = {
        {Role::Admin, "admin", "Administrator"},
        {Role::Manager, "manager", "Manager"},
        {Role::Supervisor, "supervisor", "Supervisor"},
        {Role::Viewer, "viewer", "View only"},
    };
    ASSERT_EQ(ROLE_ORDER.size(), std::size(roles));
    for (std::size_t i = 0; i < ROLE_ORDER.size(); ++i) {
        const auto& [role, key, label] = roles[i];
        EXPECT_EQ(ROLE_ORDER[i], role);
        EXPECT_EQ(role_key(role), QString::fromLatin1(key));
        EXPECT_EQ(role_label(role), QString::fromLatin1(label));
        EXPECT_EQ(read_role(QString::fromLatin1(key)), role);
        EXPECT_EQ(shown_role(QString::fromLatin1(key)), QString::fromLatin1(label));
    }
    for (const char16_t* key : {u"owner", u"Admin", u" admin", u""}) {
        EXPECT_EQ(read_role(key), std::nullopt) << QString::fromUtf16(key).toStdString();
    }
    EXPECT_EQ(shown_role(QStringLiteral("owner")), u"owner");
}

TEST_F(AccessTest, SignedInUserIsNormalised)
{
    set_current_user(QStringLiteral(" Clerk2 "), QStringLiteral("manager"));
    EXPECT_EQ(current_username(), u"clerk2");
    EXPECT_EQ(current_role(), u"manager");
    set_current_user(QStringLiteral("jo smith"), QStringLiteral("viewer"));
    EXPECT_EQ(current_username(), u"jo smith");
    set_current_user(QStringLiteral("   "), QStringLiteral("admin"));
    EXPECT_EQ(current_username(), std::nullopt);
    EXPECT_TRUE(can(QStringLiteral("users_manage")));
    set_current_user(QStringLiteral("x"), QStringLiteral("owner"));
    EXPECT_FALSE(can(QStringLiteral("reports_view")));
    set_current_user(std::nullopt, std::nullopt);
    EXPECT_EQ(current_username(), std::nullopt);
    EXPECT_EQ(current_role(), std::nullopt);
    EXPECT_FALSE(can(QStringLiteral("reports_view")));
}

}  // namespace
}  // namespace qm
