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
