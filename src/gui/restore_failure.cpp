/*
 * Rethrows a stored exception to sort it by type: a ValueError is shown in its own words, and
 * anything else is logged before it is shown.
 */
#include "gui/restore_failure.h"

#include "base/errors.h"
#include "gui/actions.h"
#include "gui/dialogs.h"

#include <QObject>

namespace qm::gui {

void tell_failed_restore(QWidget* parent, const std::exception_ptr& error)
{
    try {
        // `error` must hold an exception: rethrowing a null pointer is undefined.
        std::rethrow_exception(error);
    } catch (const ValueError& refusal) {
        warn(parent, refusal.message());
    } catch (...) {
        const QString what =
            QObject::tr("The backup could not be restored; the records were not replaced.");
        log_failure(what, error);
        warn(parent, failure_text(what, failure_reason(error)), QObject::tr("Restore failed"));
    }
}

}  // namespace qm::gui
