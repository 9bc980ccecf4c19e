/*
 * Checks the three texts made from a caught exception: its kind, a quoted form on one line and a
 * plain report. Each table row holds a function that throws; `caught` turns the throw into an
 * exception pointer, which then goes to all three functions.
 */
#include "base/error_report.h"
#include "base/errors.h"
#include "db/sqlite.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace qm {
namespace {

struct ErrorCase {
    std::function<void()> raise;
    QString kind;
    QString repr;
    QString report;
};

// Gives null when `raise` returns normally. The pointer keeps the exception alive after the
// handler has ended.
std::exception_ptr caught(const std::function<void()>& raise)
{
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

TEST(ErrorReport, KindReprAndReport)
{
    // The quoted form escapes what the report keeps raw: a tab becomes a backslash and "t", and
    // the byte 1 becomes "\x01", while "Ü" stays as it is. The thrown int has no message, so its
    // report is the kind alone, without a colon.
    const std::vector<ErrorCase> cases = {
        {[] { throw std::runtime_error("missing logo.png"); }, "RuntimeError",
         "RuntimeError('missing logo.png')", "RuntimeError: missing logo.png"},
        {[] { throw std::out_of_range("no such key"); }, "OutOfRange",
         "OutOfRange('no such key')", "OutOfRange: no such key"},
        {[] { throw ValueError("Please choose a role."); }, "ValueError",
         "ValueError('Please choose a role.')", "ValueError: Please choose a role."},
        {[] { throw ClockError("Too late."); }, "ClockError", "ClockError('Too late.')",
         "ClockError: Too late."},
        {[] { throw db::DbError(14, 14, "unable to open database file"); }, "DbError",
         "DbError('unable to open database file')", "DbError: unable to open database file"},
        {[] { throw OsError("Ünreadable\tfile"); }, "OsError", "OsError('Ünreadable\\tfile')",
         "OsError: Ünreadable\tfile"},
        {[] { throw std::runtime_error("it's\nC:\\x\x01"); }, "RuntimeError",
         "RuntimeError('it\\'s\\nC:\\\\x\\x01')", "RuntimeError: it's\nC:\\x\x01"},
        {[] { throw 42; }, "UnknownError", "UnknownError()", "UnknownError"},
    };
    for (const ErrorCase& c : cases) {
        const std::exception_ptr error = caught(c.raise);
        EXPECT_EQ(error_kind(error), c.kind);
        EXPECT_EQ(error_repr(error), c.repr);
        EXPECT_EQ(error_report(error), c.report);
    }
}

}  // namespace
}  // namespace qm
