/*
 * Brings damage from two sources to one notice. found takes damage already looked into; met has
 * only a finding, lets a task fill in the rest and passes the result to found, which queues tell.
 * The flags telling_, searching_ and ending_ turn away repeats and latecomers, and known_ holds
 * what tell will say.
 */
#include "gui/damage_watch.h"

#include "base/log.h"
#include "core/crash_guard.h"
#include "core/unreadable_database.h"
#include "core/users.h"
#include "gui/damage_notice.h"
#include "gui/task.h"
#include "gui/windows.h"

#include <QTimer>

#include <cstdio>
#include <memory>
#include <utility>

namespace qm::gui {
namespace {

DamageWatch* program_watch = nullptr;

}  // namespace

DamageWatch::DamageWatch(Notice notice)
    : notice_(std::move(notice)), before_(std::exchange(program_watch, this))
{
}

// Watches must go in the reverse order of their making: with A made and then B, the end of B
// brings A back.
DamageWatch::~DamageWatch()
{
    program_watch = before_;
}

DamageWatch& DamageWatch::instance()
{
    Q_ASSERT(program_watch != nullptr);
    return *program_watch;
}

void DamageWatch::found(const DatabaseDamage& damage)
{
    known_ = damage;
    // telling_ is never set back, so later damage only replaces known_, which a notice still
    // queued then tells.
    if (!telling_ && !ending_) {
        telling_ = true;
        // From the event loop: never inside the handler that found it.
        QTimer::singleShot(0, this, guard([this] { tell(); }));
    }
}

void DamageWatch::met(const QString& finding)
{
    if (known_ || telling_ || ending_ || searching_) {
        return;
    }
    searching_ = true;
    // What the search could find before it failed is told all the same.
    auto damage = std::make_shared<DatabaseDamage>(DatabaseDamage{finding, std::nullopt, true});
    run_then(
        *this,
        [damage] {
            // If the search for a backup throws, the two answers before it are kept and the notice
            // comes without a good copy.
            damage->opens = live_database_opens();
            damage->accounts_read = damage->opens && accounts_readable();
            damage->good_copy = newest_good_backup();
        },
        [this, damage](Outcome<void> outcome) {
            searching_ = false;
            if (outcome.error()) {
                logger().error(QStringLiteral("The backups could not be checked"), outcome.error());
            }
            found(*damage);
        });
}

std::optional<QString> tell_damage(const std::exception_ptr& error)
{
    std::optional<QString> finding = unreadable_database_finding(error);
    if (finding) {
        DamageWatch::instance().met(*finding);
    }
    return finding;
}

void DamageWatch::tell()
{
    // stop_telling may have been called since the timer was set.
    if (ending_) {
        return;
    }
    if (on_standard_error_) {
        std::fprintf(stderr, "%s\n", damage_notice_text(*known_).toLocal8Bit().constData());
    } else if (notice_(*known_)) {
        end_program();
    }
    emit told();
}

}  // namespace qm::gui
