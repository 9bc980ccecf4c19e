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

const std::map<Role, std::set<QString>>& role_permissions()
{
    static const std::map<Role, std::set<QString>> permissions = [] {
        std::set<QString> everything;
        for (const Permission& permission : PERMISSION_LABELS) {
            everything.insert(QString::fromLatin1(permission.key));
        }
        return std::map<Role, std::set<QString>>{
            {Role::Admin, everything},
            {Role::Manager,
             {"employees_edit", "pay_view", "clock_correct", "leave_manage", "contracts_manage",
              "payroll_run", "reports_view"}},
            {Role::Supervisor, {"clock_correct", "reports_view"}},
            {Role::Viewer, {"reports_view"}},
        };
    }();
    return permissions;
}

}  // namespace

const std::vector<Permission> PERMISSION_LABELS = {
    {"employees_edit", "Add and edit employees"},
    {"pay_view", "See and change pay details"},
    {"clock_correct", "Correct clock records"},
    {"leave_manage", "Capture leave and see leave records"},
    {"contracts_manage", "Upload and open staff contracts"},
    {"payroll_run", "Run payroll and see payslips"},
    {"reports_view", "View timesheets and export"},
    {"settings_manage", "Change company settings"},
    {"users_manage", "Manage users"},
};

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

bool role_can(Role role, const QString& permission)
{
    return role_permissions().at(role).count(permission) > 0;
}

void set_current_user(const std::optional<QString>& username, const std::optional<QString>& role)
{
    const QString name = username.value_or(QString()).trimmed().toLower();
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

bool can(const QString& permission)
{
    const std::optional<Role> role = read_role(current().role.value_or(QString()));
    return role && role_can(*role, permission);
}

}  // namespace qm
