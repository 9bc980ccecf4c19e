#include "gui/actions.h"

#include "base/error_report.h"
#include "base/log.h"

#include <exception>

namespace qm::gui {

QString failure_text(const QString& what, const QString& reason)
{
    return what + QStringLiteral("\n\n") + reason;
}

QString failure_text(const QString& what)
{
    const std::exception_ptr error = std::current_exception();
    try {
        std::rethrow_exception(error);
    } catch (const ValueError& refusal) {
        return failure_text(what, refusal.message());
    } catch (...) {
        logger().error(what, error);
        return failure_text(what, error_message(error));
    }
}

}  // namespace qm::gui
