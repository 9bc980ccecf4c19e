#include "core/access.h"

#include <algorithm>
#include <map>
#include <set>

namespace qm {
namespace {

struct CurrentUser {
    std::optional<QString> username;
    std::optional<QString> role;
};

CurrentUser& current()
{
    static CurrentUser user;
    return user;
}

const std::map<QString, QString>& role_labels()
{
    static const std::map<QString, QString> labels = {
        {QStringLiteral("admin"), QStringLiteral("Administrator")},
        {QStringLiteral("manager"), QStringLiteral("Manager")},
        {QStringLiteral("supervisor"), QStringLiteral("Supervisor")},
        {QStringLiteral("viewer"), QStringLiteral("View only")},
    };
    return labels;
}

const std::map<QString, std::set<QString>>& role_permissions()
{
    static const std::map<QString, std::set<QString>> permissions = [] {
        std::set<QString> everything;
        for (const Permission& permission : PERMISSION_LABELS) {
            everything.insert(QString::fromLatin1(permission.key));
        }
        return std::map<QString, std::set<QString>>{
            {QStringLiteral("admin"), everything},
            {QStringLiteral("manager"),
             {"employees_edit", "pay_view", "clock_correct", "leave_manage", "contracts_manage",
              "payroll_run", "reports_view"}},
            {QStringLiteral("supervisor"), {"clock_correct", "reports_view"}},
            {QStringLiteral("viewer"), {"reports_view"}},
        };
    }();
    return permissions;
}

}  // namespace

const std::vector<QString> ROLE_ORDER = {QStringLiteral("admin"), QStringLiteral("manager"),
                                         QStringLiteral("supervisor"), QStringLiteral("viewer")};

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

std::optional<QString> role_label(const QString& role)
{
    const auto it = role_labels().find(role);
    if (it == role_labels().end()) {
        return std::nullopt;
    }
    return it->second;
}

bool role_can(const QString& role, const QString& permission)
{
    const auto it = role_permissions().find(role);
    return it != role_permissions().end() && it->second.count(permission) > 0;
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
    return current().role && role_can(*current().role, permission);
}

}  // namespace qm
