#pragma once
// What the person at the screen is told of a damaged database, first in plain words, with
// the newest backup that can be put back and how, and SQLite's own words last, for whoever
// repairs the file; and the way back the notice offers itself, which reads nothing of the
// damaged file. Only someone who may restore puts the backup back: an administrator signed
// in at the dashboard is asked straight away; anyone else, at the clocking terminal or the
// sign-in, is offered it behind an administrator's sign-in. Where the accounts can't be
// read, nobody can sign in, and the notice puts it back on a Yes alone.

#include "core/backup.h"

#include <QString>

#include <optional>

class QWidget;

namespace qm::gui {

inline constexpr char DAMAGE_NOTICE_TITLE[] = "The database is damaged";

// Who answers a notice told over a window.
enum class Answerer {
    MayRestore,  // someone signed in who may restore (the dashboard of an administrator)
    MustSignIn,  // someone who may not, or nobody signed in (the sign-in window)
    Terminal,    // whoever stands at the clocking terminal, who is told to tell a manager
};

// Marks who answers the notices told over `window` and the dialogs it opens. A window not
// marked is answered by someone who must sign in.
void answers_notices_as(QWidget& window, Answerer answerer);
// Who answers a notice told over `widget`, by the mark of the first of it and its parents
// that has one.
Answerer answerer_at(const QWidget* widget);

// The whole notice, for someone who must sign in to put the backup back, without asking.
QString damage_notice_text(const DatabaseDamage& damage);

// Where damage is told: a screen of someone signed in, or the sign-in, whose accounts
// can't be read, so that an administrator's way back from Settings is no way there.
enum class ToldAt { Screen, SignIn };

// What a screen says of damage that kept it from reading or saving: what SQLite found,
// and, when it is known, the damage with its good copy (else that one is being looked for).
QString damage_reason(const QString& finding, const std::optional<DatabaseDamage>& known,
                      ToldAt at = ToldAt::Screen);

// Tells the damage in a box over `parent`, worded for `answerer`. With a good copy it asks
// whether to put it back; on Yes, an administrator signs in first unless `answerer` may
// restore or the accounts can't be read. The copy is then put back off the window's
// thread, and "Restored. Please open Quillmere again." said; a restore that fails is told
// as the Backups tab tells it, and nothing is replaced. Gives true when the copy was put
// back: the program is then to end.
bool offer_good_copy(QWidget* parent, const DatabaseDamage& damage, Answerer answerer);

}  // namespace qm::gui
