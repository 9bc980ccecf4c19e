/*
 * Turns a caught exception into the text a screen shows, and logs it unless it is a ValueError.
 * The one-argument failure_text does both for the exception being handled.
 */
#include "gui/actions.h"

#include "base/error_report.h"
#include "base/log.h"
#include "gui/damage_notice.h"
#include "gui/damage_watch.h"

#include <exception>

namespace qm::gui {

QString failure_text(const QString& what, const QString& reason)
{
    return what + QStringLiteral("\n\n") + reason;
}

QString failure_reason(const std::exception_ptr& error)
{
    if (const std::optional<QString> finding = tell_damage(error)) {
        return damage_reason(*finding, DamageWatch::instance().known());
    }
    try {
        std::rethrow_exception(error);
    } catch (const ValueError& refusal) {
        return refusal.message();
    } catch (...) {
    }
    return error_message(error);
}

void log_failure(const QString& what, const std::exception_ptr& error)
{
    // Rethrowing finds out the type behind the pointer; the empty handler keeps refusals out of
    // the log.
    try {
        std::rethrow_exception(error);
    } catch (const ValueError&) {
    } catch (...) {
        logger().error(what, error);
    }
}

QString failure_text(const QString& what)
{
    // Null outside a catch block, and rethrowing a null pointer is undefined, so this needs a
    // failure in progress.
    const std::exception_ptr error = std::current_exception();
    log_failure(what, error);
    return failure_text(what, failure_reason(error));
}

}  // namespace qm::gui
