/*
 * Checks the message for a program that can't start: the error's type and text, then the log
 * file's path or, without one, a sentence saying that no log exists. Both the dialog shown and the
 * text returned by start_failure_text must match it.
 */
#include "gui/start_failure.h"

#include "base/errors.h"
#include "db/sqlite.h"

#include "support/fake_dialogs.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

// Taking the error by value as its own type keeps DbError or OsError intact inside the pointer,
// and the message names that type.
std::exception_ptr error_of(auto error)
{
    return std::make_exception_ptr(error);
}

TEST(StartFailure, TellsTheErrorAndWhereTheLogIs)
{
    struct Case {
        std::exception_ptr error;
        std::optional<QString> log_path;
        QString text;
    };
    const std::vector<Case> cases = {
        {error_of(db::DbError(26, 26, "file is not a database")), "/data/logs/quillmere.log",
         "Quillmere could not start:\nDbError: file is not a database\n\n"
         "The details are in the log file:\n/data/logs/quillmere.log"},
        {error_of(OsError("Could not create the folder /data/logs: File exists")), std::nullopt,
         "Quillmere could not start:\n"
         "OsError: Could not create the folder /data/logs: File exists\n\n"
         "The log file could not be opened, so this message is the only record of the problem."},
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps the expected count at one.
        const test::FakeDialogs dialogs;
        show_start_failure(c.error, c.log_path);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(dialogs.messages[0].title, "Quillmere could not start");
        EXPECT_EQ(dialogs.messages[0].text, c.text);
        EXPECT_EQ(start_failure_text(c.error, c.log_path), c.text);
    }
}

}  // namespace
}  // namespace qm::gui
