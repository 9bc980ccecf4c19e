#pragma once
// What the person at the screen is told of a damaged database: first in plain words, with
// the newest backup that can be put back and how, then SQLite's own words, for whoever
// repairs the file, and, where the notice offers that backup (gui/damage_offer.h), last the
// question whether to put it back. Who answers a notice decides its words: whoever may not
// restore is told that an administrator signs in first.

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

// The whole notice, worded for `answerer`. With `asking` (only with a good copy) it ends in
// the question whether to put that copy back.
QString damage_notice_text(const DatabaseDamage& damage, Answerer answerer = Answerer::MustSignIn,
                           bool asking = false);

// Whether putting the good copy back asks for an administrator's sign-in first: for whoever
// may not restore, while anyone can still sign in.
bool signs_in_first(const DatabaseDamage& damage, Answerer answerer);

// Where damage is told: a screen of someone signed in, or the sign-in, whose accounts
// can't be read, so that an administrator's way back from Settings is no way there.
enum class ToldAt { Screen, SignIn };

// What a screen says of damage that kept it from reading or saving: what SQLite found,
// and, when it is known, the damage with its good copy (else that one is being looked for).
QString damage_reason(const QString& finding, const std::optional<DatabaseDamage>& known,
                      ToldAt at = ToldAt::Screen);

}  // namespace qm::gui
