#pragma once
// What the running program knows of damage to its database, and the one notice that tells
// it. A check (the start's, the day's) finds damage with the newest good backup already
// looked for; a screen that meets it (a page, the sign-in) tells only what SQLite said, and
// the newest good backup is then looked for off the window's thread. Either way the notice
// comes once a run, soon after, offering that backup to whoever may put it back
// (gui/damage_offer.h); once it has been put back the program ends, as after any restore.
//
// The program's start makes the one DamageWatch (gui/program_work.h), inside the Qt
// application's lifetime.

#include "base/log.h"
#include "core/backup.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace qm::gui {

class DamageWatch : public QObject {
    Q_OBJECT

public:
    // Gives the notice of `damage` over the windows shown, with its way back; gives true
    // when the good copy was put back, and the program is to end.
    using Notice = std::function<bool(const DatabaseDamage& damage)>;

    // Is the program's watch from now until it goes (a test's own one stands in for the one
    // before it meanwhile); tells damage through `notice`.
    explicit DamageWatch(Notice notice);
    ~DamageWatch() override;

    // The watch of the running program: the newest that lives.
    static DamageWatch& instance();

    // The damage known, with its good copy; nothing before a check or a search has ended.
    const std::optional<DatabaseDamage>& known() const { return known_; }

    // Where nobody could answer a box (the offscreen and minimal platforms), the notice goes
    // to the standard error stream instead, without its question.
    void tell_on_standard_error() { on_standard_error_ = true; }

    // True while the newest good backup is being looked for.
    bool searching() const { return searching_; }

    // The program is ending: damage found from now on is left to the next start, which
    // checks again, and no search begins.
    void stop_telling() { ending_ = true; }

    // A check found this damage.
    void found(const DatabaseDamage& damage);
    // A screen met damage that SQLite told as `finding`.
    void met(const QString& finding);

signals:
    // The notice has been given (or the user has answered it).
    void told();

private:
    void tell();

    Notice notice_;
    std::optional<DatabaseDamage> known_;
    bool searching_ = false;
    bool telling_ = false;  // the notice is on its way, or given
    bool on_standard_error_ = false;
    bool ending_ = false;
    DamageWatch* before_ = nullptr;  // the program's watch before this one
};

// When `error` tells that the database file is damaged, hands what SQLite found to the
// program's damage watch, which then offers the way back, and gives it; else nothing.
std::optional<QString> tell_damage(const std::exception_ptr& error);

// Runs `read`, a reading of the database that a start or a window can go on without.
// Damage that it meets is logged as `what` and told by the damage watch, and the caller
// goes on without what `read` gives; any other error goes on to the caller.
template <typename Read>
void unless_damaged(const QString& what, Read&& read)
{
    try {
        std::forward<Read>(read)();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!tell_damage(error)) {
            throw;
        }
        logger().error(what, error);
    }
}

}  // namespace qm::gui
