#include "gui/damage_watch.h"

#include "base/log.h"
#include "core/crash_guard.h"
#include "core/unreadable_database.h"
#include "db/sqlite.h"
#include "gui/damage_notice.h"
#include "gui/windows.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace qm::gui {

DamageWatch::DamageWatch()
{
    connect(&search_, &Worker::finished, this, guard([this] {
                if (search_.error()) {
                    logger().error(QStringLiteral("The backups could not be checked"),
                                   search_.error());
                }
            }));
}

DamageWatch::~DamageWatch()
{
    search_.wait();
}

namespace {

DamageWatch* in_place = nullptr;

}  // namespace

DamageWatch& DamageWatch::instance()
{
    static DamageWatch program_watch;
    return in_place != nullptr ? *in_place : program_watch;
}

void DamageWatch::put_in_place(DamageWatch* watch)
{
    in_place = watch;
}

void DamageWatch::found(const DatabaseDamage& damage)
{
    known_ = damage;
    if (!telling_) {
        telling_ = true;
        // From the event loop: never inside the handler that found it.
        QTimer::singleShot(0, this, guard([this] { tell(); }));
    }
}

void DamageWatch::met(const QString& finding)
{
    if (known_ || telling_ || search_.busy()) {
        return;
    }
    auto damage = std::make_shared<DatabaseDamage>(DatabaseDamage{finding, std::nullopt, true});
    QObject* context = new QObject(this);
    connect(&search_, &Worker::finished, context, guard([this, damage, context] {
                context->deleteLater();
                found(*damage);
            }));
    search_.start([damage](const Worker::Progress&) {
        damage->opens = live_database_opens();
        damage->good_copy = newest_good_backup();
    });
}

std::optional<QString> tell_damage(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError& failure) {
        if (failure.is_unreadable_database()) {
            const QString finding = QString::fromUtf8(failure.what());
            DamageWatch::instance().met(finding);
            return finding;
        }
    } catch (...) {
    }
    return std::nullopt;
}

void DamageWatch::tell()
{
    if (on_standard_error_) {
        std::fprintf(stderr, "%s\n", damage_notice_text(*known_).toLocal8Bit().constData());
    } else if (offer_good_copy(QApplication::activeWindow(), *known_)) {
        end_program();
    }
    emit told();
}

}  // namespace qm::gui
