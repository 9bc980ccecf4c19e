#include "gui/window_role.h"

#include "gui/dashboard.h"
#include "gui/first_run.h"
#include "gui/login.h"
#include "gui/overview.h"
#include "gui/terminal.h"

#include "support/data_folder.h"
#include "support/screens.h"

#include <QAccessible>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

class WindowRoleTest : public test::SignedInTest {
protected:
    void TearDown() override
    {
        test::delete_windows();
        SignedInTest::TearDown();
    }

    static QAccessible::Role role(QWidget& widget)
    {
        return QAccessible::queryAccessibleInterface(&widget)->role();
    }
};

// A screen reader is told that each window is a window, named by its title, the plain ones
// (the sign-in window and the terminal) as the dashboard is; a dialog stays a dialog, and a
// page inside a window stays a part of it.
TEST_F(WindowRoleTest, EveryWindowIsToldAsAWindow)
{
    LoginWindow login;
    TerminalWindow terminal;
    Dashboard dashboard;
    FirstRunDialog first_run;
    EXPECT_EQ(role(login), QAccessible::Window);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&login)->text(QAccessible::Name), login.windowTitle());
    EXPECT_EQ(role(terminal), QAccessible::Window);
    EXPECT_EQ(role(dashboard), QAccessible::Window);
    EXPECT_EQ(role(first_run), QAccessible::Dialog);
    EXPECT_NE(role(*dashboard.findChild<OverviewPage*>()), QAccessible::Window);
}

}  // namespace
}  // namespace qm::gui
