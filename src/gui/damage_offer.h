#pragma once
// The way back that the notice of a damaged database offers (gui/damage_notice.h), which
// reads nothing of the damaged file. Only someone who may restore puts the backup back: an
// administrator signed in at the dashboard is asked straight away; anyone else, at the
// clocking terminal or the sign-in, is offered it behind an administrator's sign-in. Where
// the accounts can't be read, nobody can sign in, and the notice puts it back on a Yes alone.

#include "core/backup.h"
#include "gui/damage_notice.h"

class QWidget;

namespace qm::gui {

// Tells the damage in a box over `parent`, worded for `answerer`. With a good copy it asks
// whether to put it back; on Yes, an administrator signs in first unless `answerer` may
// restore or the accounts can't be read. The copy is then put back off the window's
// thread, once no other copy or restore runs, and "Restored. Please open Quillmere again."
// said; a restore that fails is told as the Backups tab tells it, and nothing is replaced.
// Gives true when the copy was put back: the program is then to end.
bool offer_good_copy(QWidget* parent, const DatabaseDamage& damage, Answerer answerer);

// The notice of the program's damage watch (gui/damage_watch.h): offer_good_copy over the
// active window, else the first one shown, for whoever answers there.
bool give_damage_notice(const DatabaseDamage& damage);

}  // namespace qm::gui
