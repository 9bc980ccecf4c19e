/*
 * Checks where windows come up on the screen, first as plain arithmetic on made-up rectangles and
 * then with real windows. The fixture seeds one user, and its test walks the whole chain with that
 * account: sign-in window, dashboard, sign-in window again, terminal, and back to a sign-in
 * window. The screen noted at the first step is what the later windows are measured against. The
 * last test covers windows that replace nothing and so go to the primary screen.
 */
#include "gui/windows.h"

#include "core/access.h"
#include "gui/dashboard.h"
#include "gui/first_run.h"
#include "gui/login.h"
#include "gui/terminal.h"

#include "support/data_folder.h"
#include "support/fake_dialogs.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

TEST(CentredGeometry, CentresShrinksAndKeepsTheTitleBarInTheFreeArea)
{
    // A 1366x768 screen above a 40-pixel taskbar, and a frame with a 30-pixel title bar.
    const QRect laptop(0, 0, 1366, 728);
    // QMargins takes left, top, right, bottom, so the 30 is the title bar.
    const QMargins frame(1, 30, 1, 1);
    // Size and expected leave the frame out, while centring and fitting count it in.
    struct Case {
        const char* what;
        QRect free;
        QMargins frame;
        QSize size;
        QSize minimum;
        QRect expected;
    };
    // In the first case the frame makes 360x470 into 362x501. Left is (1366 - 362) / 2 + 1 = 503,
    // and top is 113.5 taken up to 114, plus 30 = 144. In the third, 720 shrinks to 728 - 31 =
    // 697. Where the minimum is still too large, the window runs over the bottom or right edge,
    // and the top left corner stays inside.
    for (const Case& c : {
             Case{"fits", laptop, frame, {360, 470}, {360, 470}, {503, 144, 360, 470}},
             Case{"replaces a full-screen window", {0, 0, 1280, 800}, {}, {360, 470}, {360, 470}, {460, 165, 360, 470}},
             Case{"too tall, shrinks", laptop, frame, {1150, 720}, {549, 431}, {108, 30, 1150, 697}},
             Case{"cannot shrink enough", laptop, frame, {1150, 720}, {549, 800}, {108, 30, 1150, 800}},
             Case{"too wide", laptop, frame, {1600, 600}, {1400, 400}, {1, 79, 1400, 600}},
         }) {
        EXPECT_EQ(centred_geometry(c.size, c.minimum, c.free, c.frame), c.expected) << c.what;
    }
}

class ReplacementWindowTest : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::seed_user("alice", "password1", "admin");
    }

    // Windows go first, while the signed-in user and the data folder they were opened with still
    // exist.
    void TearDown() override
    {
        test::delete_windows();
        set_current_user(std::nullopt, std::nullopt);
        DataFolderTest::TearDown();
    }

    // Visibility is checked because a sign-in window that was replaced may still exist hidden
    // among the top-level widgets.
    static LoginWindow* shown_login()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* login = qobject_cast<LoginWindow*>(window); login && login->isVisible()) {
                return login;
            }
        }
        ADD_FAILURE() << "no sign-in window on screen";
        return nullptr;
    }

    // The window sits on `screen`, in the middle of its free area.
    static void expect_centred(const QWidget* window, const QScreen* screen)
    {
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->screen(), screen);
        EXPECT_EQ(window->geometry().center(), screen->availableGeometry().center());
    }

    test::FakeDialogs dialogs;
};

TEST_F(ReplacementWindowTest, EachNextWindowComesUpCentredOnTheScreenOfTheOneItReplaces)
{
    auto* first = new_window<LoginWindow>();
    first->show();
    QScreen* screen = first->screen();
    first->findChild<QLineEdit*>("username_input")->setText("alice");
    first->findChild<QLineEdit*>("password_input")->setText("password1");
    first->check_login();

    Dashboard* dashboard = first->dashboard();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(dashboard->screen(), screen);
    // Inside the free area, but where the pages need more width than this small test
    // screen has: then as narrow as they allow, with the title bar still inside.
    const QRect free = screen->availableGeometry();
    const QRect frame = dashboard->frameGeometry();
    EXPECT_TRUE(free.contains(frame.topLeft()));
    EXPECT_LE(frame.bottom(), free.bottom());
    EXPECT_TRUE(frame.right() <= free.right() || dashboard->width() == dashboard->minimumSizeHint().width());

    dashboard->logout();
    const QPointer<LoginWindow> after_log_out = shown_login();
    expect_centred(after_log_out, screen);

    after_log_out->open_terminal();
    const QPointer<TerminalWindow> terminal = after_log_out->terminal();
    ASSERT_NE(terminal, nullptr);
    EXPECT_EQ(terminal->screen(), screen);
    test::release_closed_windows();

    // Has to be in place before the click on the terminal's button, since answered() is read as
    // soon as that click returns. The dialog's own button carries the same label as the
    // terminal's.
    const test::ModalAnswer sign_in([](QWidget* dialog) {
        dialog->findChild<QLineEdit*>("username")->setText("alice");
        dialog->findChild<QLineEdit*>("password")->setText("password1");
        test::find_button(dialog, "Close terminal")->click();
    });
    test::find_button(terminal, "Close terminal")->click();
    EXPECT_TRUE(sign_in.answered());
    expect_centred(shown_login(), screen);
}

TEST_F(ReplacementWindowTest, TheStartUpWindowsComeUpCentredOnThePrimaryScreen)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    auto* login = first_window<LoginWindow>();
    login->show();
    expect_centred(login, primary);

    // A dialog that sizes itself when shown keeps the size it takes.
    FirstRunDialog unplaced;
    // Shown without being placed, to learn the size the dialog picks for itself; the placed one
    // must come out equal.
    unplaced.show();
    FirstRunDialog first_run;
    place_first_window(first_run);
    first_run.show();
    EXPECT_EQ(first_run.size(), unplaced.size());
    expect_centred(&first_run, primary);
}

}  // namespace
}  // namespace qm::gui
