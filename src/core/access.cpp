/*
 * Ties each role to its stored key, label and permission set, and keeps one process-wide record of
 * the signed-in user. The role stays there as the text it was given and is read into a Role again
 * at each check, so an unknown key is kept and shown but grants nothing. Until set_current_user
 * has recorded a role, can refuses every permission.
 */
#include "core/access.h"

#include "core/code_texts.h"

#include <map>
#include <set>

namespace qm {
namespace {

struct RoleName {
    const char* text;  // the key, as stored in users.role
    const char* label;
};

// In the order of the enum.
constexpr std::array<RoleName, 4> ROLE_LABELS = {{
    {"admin", "Administrator"},
    {"manager", "Manager"},
    {"supervisor", "Supervisor"},
    {"viewer", "View only"},
}};

// Every permission, in the order of the enum.
constexpr std::array<Permission, 9> PERMISSIONS = {
    Permission::EmployeesEdit, Permission::PayView, Permission::ClockCorrect,
    Permission::LeaveManage, Permission::ContractsManage, Permission::PayrollRun,
    Permission::ReportsView, Permission::SettingsManage, Permission::UsersManage,
};

// The enum's value is the index, so Role::Supervisor, 2, finds "supervisor"; at() throws for a
// value past the table.
const RoleName& names_of(Role role)
{
    return ROLE_LABELS.at(static_cast<std::size_t>(role));
}

struct CurrentUser {
    std::optional<QString> username;
    std::optional<QString> role;
};

CurrentUser& current()
{
    static CurrentUser user;
    return user;
}

// The permissions of each role: the administrator's are every one of the list, the
// others' are written out, so that a permission added later is the administrator's alone.
const std::map<Role, std::set<Permission>>& role_permissions()
{
    // Built once, on the first check. A permission left out of PERMISSIONS is refused even to the
    // administrator.
    static const std::map<Role, std::set<Permission>> permissions = [] {
        const std::set<Permission> everything(PERMISSIONS.begin(), PERMISSIONS.end());
        return std::map<Role, std::set<Permission>>{
            {Role::Admin, everything},
            {Role::Manager,
             {Permission::EmployeesEdit, Permission::PayView, Permission::ClockCorrect,
              Permission::LeaveManage, Permission::ContractsManage, Permission::PayrollRun,
              Permission::ReportsView}},
            {Role::Supervisor, {Permission::ClockCorrect, Permission::ReportsView}},
            {Role::Viewer, {Permission::ReportsView}},
        };
    }();
    return permissions;
}

}  // namespace

QString role_key(Role role)
{
    return QString::fromLatin1(names_of(role).text);
}

QString role_label(Role role)
{
    return QString::fromLatin1(names_of(role).label);
}

std::optional<Role> read_role(QStringView key)
{
    return code_with_text<Role>(ROLE_LABELS, key);
}

QString shown_role(const QString& key)
{
    const std::optional<Role> role = read_role(key);
    return role ? role_label(*role) : key;
}

bool role_can(Role role, Permission permission)
{
    // at() throws for a role without an entry in the map, so a new role needs one there.
    return role_permissions().at(role).count(permission) > 0;
}

void set_current_user(const std::optional<QString>& username, const std::optional<QString>& role)
{
    const QString name = username.value_or(QString()).trimmed().toLower();
    // "  Ann " is kept as "ann"; a name of blanks only is kept as nothing, as if none was given.
    current().username = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    current().role = role;
}

std::optional<QString> current_username()
{
    return current().username;
}

std::optional<QString> current_role()
{
    return current().role;
}

bool can(Permission permission)
{
    // Only the role key counts here, not the username, and a changed role takes effect at the next
    // call.
    const std::optional<Role> role = read_role(current().role.value_or(QString()));
    return role && role_can(*role, permission);
}

}  // namespace qm
