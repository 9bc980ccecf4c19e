#pragma once
// What the person at the screen is told of a damaged database, first in plain words, with
// the newest backup that can be put back and how, and SQLite's own words last, for whoever
// repairs the file; and the way back the notice offers itself, which reads nothing of the
// damaged file, so that it works also when nobody can sign in any more.

#include "core/backup.h"

#include <QString>

#include <optional>

class QWidget;

namespace qm::gui {

inline constexpr char DAMAGE_NOTICE_TITLE[] = "The database is damaged";

// The whole notice; with a good copy it ends in the question whether to put it back now.
QString damage_notice_text(const DatabaseDamage& damage);

// Where damage is told: a screen of someone signed in, or the sign-in, whose accounts
// can't be read, so that an administrator's way back from Settings is no way there.
enum class ToldAt { Screen, SignIn };

// What a screen says of damage that kept it from reading or saving: what SQLite found,
// and, when it is known, the damage with its good copy (else that one is being looked for).
QString damage_reason(const QString& finding, const std::optional<DatabaseDamage>& known,
                      ToldAt at = ToldAt::Screen);

// Tells the damage in a box over `parent`. With a good copy it asks first, and on Yes puts
// that copy back off the window's thread and says "Restored. Please open Quillmere again.";
// a restore that fails is told, and nothing is replaced. Gives true when the copy was put
// back: the program is then to end.
bool offer_good_copy(QWidget* parent, const DatabaseDamage& damage);

}  // namespace qm::gui
