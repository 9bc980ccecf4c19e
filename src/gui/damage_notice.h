#pragma once
// What a start tells the person at the screen when the day's automatic backup found the
// database damaged: what was found, the newest backup that can be put back, and how.

#include "core/backup.h"

#include <QString>

namespace qm::gui {

inline constexpr char DAMAGE_NOTICE_TITLE[] = "The database is damaged";

QString damage_notice_text(const DatabaseDamage& damage);

// Shows that text in a warning box through the program's dialogs.
void show_damage_notice(const DatabaseDamage& damage);

}  // namespace qm::gui
