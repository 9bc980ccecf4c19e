#include "gui/damage_watch.h"

#include "base/log.h"
#include "core/crash_guard.h"
#include "core/unreadable_database.h"
#include "core/users.h"
#include "db/sqlite.h"
#include "gui/damage_notice.h"
#include "gui/windows.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <utility>

namespace qm::gui {
namespace {

DamageWatch* program_watch = nullptr;

// The window over which the notice is told: the active one, else the first one shown.
QWidget* notice_window()
{
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace

DamageWatch::DamageWatch() : before_(std::exchange(program_watch, this))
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
    if (!telling_ && !ending_) {
        telling_ = true;
        // From the event loop: never inside the handler that found it.
        QTimer::singleShot(0, this, guard([this] { tell(); }));
    }
}

void DamageWatch::met(const QString& finding)
{
    if (known_ || telling_ || ending_ || search_.busy()) {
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
        damage->accounts_read = damage->opens && accounts_readable();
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
    if (ending_) {
        return;
    }
    if (on_standard_error_) {
        std::fprintf(stderr, "%s\n", damage_notice_text(*known_).toLocal8Bit().constData());
    } else {
        QWidget* over = notice_window();
        if (offer_good_copy(over, *known_, answerer_at(over))) {
            end_program();
        }
    }
    emit told();
}

}  // namespace qm::gui
