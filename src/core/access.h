#pragma once
// Roles, permissions and the signed-in user of this process.

#include <QString>

#include <optional>
#include <vector>

namespace qm {

// The valid roles, in display order.
extern const std::vector<QString> ROLE_ORDER;

// The label shown for a role key, or nothing for a key that is not a role.
std::optional<QString> role_label(const QString& role);

// The nine permission keys with their labels, in order.
struct Permission {
    const char* key;
    const char* label;
};
extern const std::vector<Permission> PERMISSION_LABELS;

// Whether `role` holds `permission`; false for unknown roles and permissions.
bool role_can(const QString& role, const QString& permission);

// Records who is signed in: the name stripped and lower-cased (empty becomes nothing),
// the role unchanged.
void set_current_user(const std::optional<QString>& username, const std::optional<QString>& role);
std::optional<QString> current_username();
std::optional<QString> current_role();

// Whether the signed-in user's role holds `permission`; false when nobody is signed in.
bool can(const QString& permission);

}  // namespace qm
