/*
 * Composes the message from the error report and an ending chosen by whether a log path is given,
 * then shows it in a warning box without a parent.
 */
#include "gui/start_failure.h"

#include "base/error_report.h"
#include "gui/dialogs.h"

namespace qm::gui {

QString start_failure_text(const std::exception_ptr& error,
                           const std::optional<QString>& log_path)
{
    const QString told = QStringLiteral("Quillmere could not start:\n") + error_report(error)
                         + QStringLiteral("\n\n");
    // Tests only that a path was given, not that the file exists.
    if (log_path) {
        return told + QStringLiteral("The details are in the log file:\n") + *log_path;
    }
    return told + QStringLiteral("The log file could not be opened, so this message is the only "
                                 "record of the problem.");
}

void show_start_failure(const std::exception_ptr& error, const std::optional<QString>& log_path)
{
    warn(nullptr, start_failure_text(error, log_path), QString::fromLatin1(START_FAILURE_TITLE));
}

}  // namespace qm::gui
