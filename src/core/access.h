#pragma once
// Roles, permissions and the signed-in user of this process.

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace qm {

// The roles of sign-in accounts.
enum class Role { Admin, Manager, Supervisor, Viewer };

// The valid roles, in display order (the order of the enum).
inline constexpr std::array<Role, 4> ROLE_ORDER = {Role::Admin, Role::Manager, Role::Supervisor,
                                                   Role::Viewer};

// "admin", "manager", "supervisor" or "viewer", as stored in users.role.
QString role_key(Role role);

// "Administrator", "Manager", "Supervisor" or "View only".
QString role_label(Role role);

// The role of one of those four keys exactly, or nothing.
std::optional<Role> read_role(QStringView key);

// What the screens show for a stored role key: its label, or the key itself when it is no
// role.
QString shown_role(const QString& key);

// What a role may do: the nine permissions.
enum class Permission {
    EmployeesEdit,
    PayView,
    ClockCorrect,
    LeaveManage,
    ContractsManage,
    PayrollRun,
    ReportsView,
    SettingsManage,
    UsersManage,
};

struct PermissionName {
    Permission permission;
    const char* key;    // the permission's name
    const char* label;  // what it lets a user do
};

// The permissions in the order of the enum, with their keys and labels.
inline constexpr std::array<PermissionName, 9> PERMISSION_LABELS = {{
    {Permission::EmployeesEdit, "employees_edit", "Add and edit employees"},
    {Permission::PayView, "pay_view", "See and change pay details"},
    {Permission::ClockCorrect, "clock_correct", "Correct clock records"},
    {Permission::LeaveManage, "leave_manage", "Capture leave and see leave records"},
    {Permission::ContractsManage, "contracts_manage", "Upload and open staff contracts"},
    {Permission::PayrollRun, "payroll_run", "Run payroll and see payslips"},
    {Permission::ReportsView, "reports_view", "View timesheets and export"},
    {Permission::SettingsManage, "settings_manage", "Change company settings"},
    {Permission::UsersManage, "users_manage", "Manage users"},
}};

// Whether `role` holds `permission`. An administrator holds every permission.
bool role_can(Role role, Permission permission);

// Records who is signed in: the name stripped and lower-cased (empty becomes nothing),
// the role key unchanged, whether or not it is a role.
void set_current_user(const std::optional<QString>& username, const std::optional<QString>& role);
std::optional<QString> current_username();
std::optional<QString> current_role();

// Whether the signed-in user's role holds `permission`; false when nobody is signed in
// and for a role key that is no role.
bool can(Permission permission);

}  // namespace qm
