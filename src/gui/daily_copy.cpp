#include "gui/daily_copy.h"

#include "core/backup.h"
#include "core/crash_guard.h"
#include "gui/damage_watch.h"

#include <memory>
#include <utility>

namespace qm::gui {

DailyCopy::DailyCopy(Clock now) : now_(std::move(now)), timer_(new QTimer(this))
{
    connect(timer_, &QTimer::timeout, this, guard([this] { check_day(); }));
    timer_->start(LOOK_EVERY_MS);
}

DailyCopy::~DailyCopy()
{
    worker_.wait();
}

void DailyCopy::check_day()
{
    const QDateTime now = now_();
    if (day_ == now.date() || worker_.busy()) {
        return;
    }
    day_ = now.date();
    auto damage = std::make_shared<std::optional<DatabaseDamage>>();
    QObject* context = new QObject(this);
    connect(&worker_, &Worker::finished, context, guard([this, damage, context] {
                context->deleteLater();
                if (*damage) {
                    DamageWatch::instance().found(**damage);
                }
                emit done();
            }));
    worker_.start([damage, now](const Worker::Progress&) { *damage = auto_backup(now); });
}

void DailyCopy::made_today()
{
    day_ = now_().date();
}

}  // namespace qm::gui
