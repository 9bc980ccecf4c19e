/*
 * Looks on a timer whether the date has changed and, if so, starts the day's copy through
 * BackupWork. The work leaves any damage in a shared place, from which the slot on finished passes
 * it to the damage watch before done goes out.
 */
#include "gui/daily_copy.h"

#include "core/backup.h"
#include "core/crash_guard.h"
#include "gui/backup_work.h"
#include "gui/damage_watch.h"

#include <memory>
#include <utility>

namespace qm::gui {

DailyCopy::DailyCopy(Clock now) : now_(std::move(now)), timer_(new QTimer(this))
{
    connect(timer_, &QTimer::timeout, this, guard([this] { check_day(); }));
    // The first timed look comes a whole interval from now; an earlier one takes a direct call of
    // check_day().
    timer_->start(LOOK_EVERY_MS);
}

void DailyCopy::check_day()
{
    const QDateTime now = now_();
    if (day_ == now.date()) {
        return;
    }
    BackupWork& work = BackupWork::instance();
    auto damage = std::make_shared<std::optional<DatabaseDamage>>();
    const bool started = work.start(BackupWork::Kind::Copy,
                                    [damage, now, ending = work.ending()](
                                        const BackupProgress& progress) {
                                        *damage = auto_backup(now, progress, ending);
                                    });
    if (!started) {
        return;  // a copy or a restore under way is let end first: the next look tries again
    }
    // Uses the time read above: a copy begun at 23:59 counts for that day though it ends after
    // midnight.
    day_ = now.date();
    // Later works emit finished too: deleting this context drops the connection, so their ends
    // don't report this damage again.
    QObject* context = new QObject(this);
    connect(&work, &BackupWork::finished, context, guard([this, damage, context] {
                context->deleteLater();
                if (*damage) {
                    DamageWatch::instance().found(**damage);
                }
                emit done();
            }));
}

void DailyCopy::made_today()
{
    day_ = now_().date();
}

void DailyCopy::stop_looking()
{
    timer_->stop();
}

}  // namespace qm::gui
