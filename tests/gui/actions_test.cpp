/*
 * Checks that attempt runs an action, gives true when it returns, turns a ClockError into one
 * warning over the given window and gives false, and lets an OsError through to the caller without
 * a message.
 */
#include "gui/actions.h"

#include "support/fake_dialogs.h"
#include "support/qt_printers.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm::gui {
namespace {

TEST(Attempt, ShowsARefusalAndSaysWhetherTheActionWentThrough)
{
    test::FakeDialogs dialogs;
    QWidget screen;
    int runs = 0;
    EXPECT_TRUE(attempt(&screen, [&] { ++runs; }));
    EXPECT_TRUE(dialogs.messages.empty());

    EXPECT_FALSE(attempt(&screen, [&] {
        ++runs;
        throw ClockError("Please enter your PIN.");
    }));
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].parent, &screen);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(dialogs.messages[0].title, "Please check");
    EXPECT_EQ(dialogs.messages[0].text, "Please enter your PIN.");

    // A fault is no refusal: it goes on to the crash guard.
    EXPECT_THROW(attempt(&screen, [] { throw OsError("disk full"); }), OsError);
    // Still the one message from the refusal above: the OsError added none.
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

}  // namespace
}  // namespace qm::gui
