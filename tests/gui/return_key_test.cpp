/*
 * Checks that Return, keypad Enter and Space each press the focused button exactly once, in a
 * plain window and in two kinds of dialog. Each case builds a fresh window, sets the default flags
 * of its buttons and counts their clicks. The counts run on through a case, so the expected
 * numbers depend on the order of the keys.
 */
#include "gui/return_key.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qm::gui {
namespace {

// A window with two buttons that count their presses; `focused` has the keyboard focus.
struct Window {
    std::unique_ptr<QWidget> window;
    QPushButton* focused = nullptr;
    QPushButton* other = nullptr;
    int focused_presses = 0;
    int other_presses = 0;
};

// Sends a single press without a release, marked as auto-repeat when `held` is true, which
// QTest::keyClick cannot do. sendEvent delivers before it returns, so the counters can be checked
// at once.
void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers, bool held)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QStringLiteral("\r"), held);
    QApplication::sendEvent(target, &event);
}

// The program's application presses the focused button on Return, whatever the window
// and whatever its buttons are to their dialog.
TEST(ReturnKey, PressesTheFocusedButtonOnceInEveryKindOfWindow)
{
    struct Case {
        const char* kind;
        std::function<QWidget*()> make;
        std::function<void(QPushButton* focused, QPushButton* other)> shape;
    };
    const Case cases[] = {
        {"plain window", [] { return new QWidget; }, [](QPushButton*, QPushButton*) {}},
        {"dialog, a button of the default kind", [] { return new QDialog; },
         [](QPushButton* focused, QPushButton*) { focused->setAutoDefault(true); }},
        {"dialog, another button the default", [] { return new QDialog; },
         [](QPushButton* focused, QPushButton* other) {
             focused->setAutoDefault(false);
             other->setDefault(true);
         }},
    };
    for (const Case& c : cases) {
        Window w;
        w.window.reset(c.make());
        auto* layout = new QHBoxLayout(w.window.get());
        w.focused = new QPushButton(QStringLiteral("Focused"));
        w.other = new QPushButton(QStringLiteral("Other"));
        layout->addWidget(w.focused);
        layout->addWidget(w.other);
        // Must follow addWidget: the buttons are then children of the window, so setDefault can
        // find its dialog.
        c.shape(w.focused, w.other);
        QObject::connect(w.focused, &QPushButton::clicked, [&w] { ++w.focused_presses; });
        QObject::connect(w.other, &QPushButton::clicked, [&w] { ++w.other_presses; });
        w.window->show();
        w.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get())) << c.kind;
        // Set after showing, because a dialog may choose a focused button itself when it is shown.
        w.focused->setFocus();

        QTest::keyClick(w.focused, Qt::Key_Return);
        EXPECT_EQ(w.focused_presses, 1) << c.kind;
        press(w.focused, Qt::Key_Return, Qt::NoModifier, true);  // the key held down
        EXPECT_EQ(w.focused_presses, 1) << c.kind;
        QTest::keyClick(w.focused, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(w.focused_presses, 2) << c.kind;
        QTest::keyClick(w.focused, Qt::Key_Space);
        EXPECT_EQ(w.focused_presses, 3) << c.kind;
        // In the third case a plain QDialog would answer Return by pressing its default button,
        // Other; zero rules that out.
        EXPECT_EQ(w.other_presses, 0) << c.kind;
    }
}

}  // namespace
}  // namespace qm::gui
