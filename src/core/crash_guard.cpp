#include "core/crash_guard.h"

#include "base/error_report.h"
#include "base/log.h"

#include <cstdio>
#include <cstdlib>

namespace qm {

void print_error(const std::exception_ptr& error) noexcept
{
    try {
        std::fprintf(stderr, "%s\n", error_report(error).toLocal8Bit().constData());
        std::fflush(stderr);
    } catch (...) {
        // Nothing is left to tell it with.
    }
}

void log_crash(const std::exception_ptr& error) noexcept
{
    try {
        logger().critical(QStringLiteral("Unhandled error"), error);
    } catch (...) {
        // A log that cannot take the record must not turn one error into two.
    }
    print_error(error);
}

void install_crash_hook()
{
    std::set_terminate([] {
        if (const std::exception_ptr error = std::current_exception()) {
            log_crash(error);
        }
        std::abort();
    });
}

}  // namespace qm
