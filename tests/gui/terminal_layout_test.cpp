// How the clocking terminal lays itself out on the screens it runs on, and how it shows
// where the keypad types.

#include "gui/terminal.h"

#include "base/local_time.h"
#include "core/clocking.h"
#include "core/pin_lockout.h"
#include "db/database.h"
#include "gui/theme.h"
#include "gui/windows.h"

#include "support/data_folder.h"
#include "support/fake_scanner.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qm::gui {
namespace {

const QString FINGER_PROMPT = "Place your finger on the scanner, or use your number and PIN";

// The screens of the PCs the terminal runs on.
const QSize SCREENS[] = {{1280, 800}, {1366, 768}};

class TerminalLayoutTest : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        qApp->setStyleSheet(STYLE);  // the sizes are those of the program's look
        pin_lockout().reset();
        ann = test::seed_employee("E1", "Ann", "Bee", "1234");
    }

    void TearDown() override
    {
        close_terminal();
        qApp->setStyleSheet(QString());
        pin_lockout().reset();
        DataFolderTest::TearDown();
    }

    // Opens the terminal at the size of `screen`, with a scanner plugged in or not.
    void open(QSize screen, bool with_scanner = false)
    {
        close_terminal();
        if (with_scanner) {
            scanner = std::make_shared<test::FakeScanner>();
            scanner->hold_captures(true);  // no finger comes
            drivers = std::make_unique<test::ScopedDrivers>(
                std::vector<std::shared_ptr<ScannerDriver>>{std::make_shared<test::FakeDriver>(scanner)});
        }
        window = new_window<TerminalWindow>();
        window->resize(screen);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (with_scanner) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return label("scanner_status")->text() == FINGER_PROMPT; }, 5000));
        }
        settle();
    }

    void close_terminal()
    {
        if (scanner) {
            scanner->hold_captures(false);
        }
        delete window.data();
        drivers.reset();
        scanner.reset();
    }

    // Lets the layouts catch up with what changed.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
    }

    QLabel* label(const char* name) const { return window->findChild<QLabel*>(name); }
    QLineEdit* field(const char* name) const { return window->findChild<QLineEdit*>(name); }

    // Where a widget sits in the window.
    QRect place(const QWidget* widget) const
    {
        return {widget->mapTo(window.data(), QPoint()), widget->size()};
    }

    qint64 ann = 0;
    QPointer<TerminalWindow> window;
    std::shared_ptr<test::FakeScanner> scanner;
    std::unique_ptr<test::ScopedDrivers> drivers;
};

TEST_F(TerminalLayoutTest, TheScannerLineShowsWholeAndLeavesTheKeypadColumnAlone)
{
    for (const QSize screen : SCREENS) {
        SCOPED_TRACE(screen.width());
        open(screen);
        const QRect number_field = place(field("number_input"));
        const QRect key = place(test::find_button(window, "5"));

        open(screen, true);
        EXPECT_EQ(place(field("number_input")), number_field);
        EXPECT_EQ(place(test::find_button(window, "5")), key);
        const QLabel* status = label("scanner_status");
        EXPECT_TRUE(status->wordWrap());
        EXPECT_LE(status->width(), number_field.width());
        EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    }
}

TEST_F(TerminalLayoutTest, LongResultsLeaveTheClockAndTheDateWhereTheyAre)
{
    for (const QSize screen : SCREENS) {
        SCOPED_TRACE(screen.width());
        db::get_connection().execute("DELETE FROM clock_events");
        punch_employee(ann, local_now().addSecs(-20 * 3600));  // a clock-out was missed
        open(screen);
        const QRect clock = place(label("clock"));
        const QRect date = place(label("date"));
        const int idle_height = label("result")->height();

        // The name, the direction and time, and the note of the missed clock-out.
        field("number_input")->setText("E1");
        field("pin_input")->setText("1234");
        test::find_button(window, "Clock in / out")->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->punching(); }, 15000));
        settle();
        ASSERT_TRUE(label("result")->text().contains("missed"));
        EXPECT_GT(label("result")->height(), idle_height);
        EXPECT_EQ(place(label("clock")), clock);
        EXPECT_EQ(place(label("date")), date);
    }
}

// What the user sees of a shown result: the panel's colour all along its top and bottom
// padding, where a text taller than the panel would show cut off, and the panel above the
// break buttons.
TEST_F(TerminalLayoutTest, EveryResultFitsItsPanel)
{
    constexpr int padding = 16;  // the result panel's, in the theme
    constexpr int corner = 10;   // the radius of its corners
    const auto fits = [this](QLabel* result) {
        const QImage panel = result->grab().toImage();
        const QColor fill = panel.pixelColor(padding / 2, panel.height() / 2);
        int stray = 0;
        for (int y : {2, padding / 2, padding - 3, panel.height() - padding + 2,
                      panel.height() - padding / 2, panel.height() - 3}) {
            for (int x = corner; x < panel.width() - corner; ++x) {
                stray += panel.pixelColor(x, y) != fill ? 1 : 0;
            }
        }
        EXPECT_EQ(stray, 0) << result->text().toStdString();
        EXPECT_GE(result->height(), result->heightForWidth(result->width()));
        EXPECT_LT(place(result).bottom(), place(test::find_button(window, "Lunch")).top());
    };
    // Names of one line and of two.
    const qint64 long_name = test::seed_employee("E2", "Nomvula Thandeka", "Mokoena-Dlamini", "1234");
    const qint64 longer_name =
        test::seed_employee("E3", "Nomvula Thandeka Nokuthula", "Mokoena-Dlamini-Zungu", "1234");
    for (const QSize screen : SCREENS) {
        SCOPED_TRACE(screen.width());
        for (const auto& [number, employee] :
             {std::pair("E1", ann), std::pair("E2", long_name), std::pair("E3", longer_name)}) {
            db::get_connection().execute("DELETE FROM clock_events");
            punch_employee(employee, local_now().addSecs(-20 * 3600));  // a clock-out was missed
            open(screen);
            // The name, the direction and time, and the note of the missed clock-out.
            field("number_input")->setText(number);
            field("pin_input")->setText("1234");
            QTest::mouseClick(test::find_button(window, "Clock in / out"), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([this] { return !window->punching(); }, 15000));
            settle();
            ASSERT_TRUE(label("result")->text().contains("missed"));
            fits(label("result"));
        }
        // A refusal, in red.
        field("number_input")->setText("E1");
        field("pin_input")->setText("9999");
        QTest::mouseClick(test::find_button(window, "Clock in / out"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->punching(); }, 15000));
        settle();
        fits(label("result"));
    }
}

TEST_F(TerminalLayoutTest, TheFieldTheKeypadTypesIntoWearsAThickSageBorder)
{
    // The colour just inside the top edge of a field: the border's when it is thick.
    const auto inner_edge = [](QLineEdit* edit) {
        return edit->grab().toImage().pixelColor(edit->width() / 2, 3);
    };
    open(SCREENS[0]);
    QLineEdit* number = field("number_input");
    QLineEdit* pin = field("pin_input");
    EXPECT_TRUE(number->property("keypad_target").toBool());
    EXPECT_FALSE(pin->property("keypad_target").toBool());
    EXPECT_EQ(inner_edge(number), QColor(SAGE));
    EXPECT_EQ(inner_edge(pin), QColor(Qt::white));

    pin->setFocus();
    test::find_button(window, "7")->click();
    EXPECT_EQ(pin->text(), "7");
    EXPECT_FALSE(number->property("keypad_target").toBool());
    EXPECT_TRUE(pin->property("keypad_target").toBool());
    EXPECT_EQ(inner_edge(number), QColor(Qt::white));
    EXPECT_EQ(inner_edge(pin), QColor(SAGE));
    // Both fields keep their height, thick border or thin.
    EXPECT_EQ(number->height(), pin->height());
}

TEST_F(TerminalLayoutTest, TheCloseDialogsButtonIsFilledBeforeItHasTheFocus)
{
    open(SCREENS[0]);
    const test::ModalAnswer look([](QWidget* dialog) {
        QPushButton* button = test::find_button(dialog, "Close terminal");
        EXPECT_FALSE(button->hasFocus());
        const QImage face = button->grab().toImage();
        EXPECT_EQ(face.pixelColor(4, face.height() / 2), QColor(VERDEL));
        dialog->close();
    });
    test::find_button(window, "Close terminal")->click();
    EXPECT_TRUE(look.answered());
}

}  // namespace
}  // namespace qm::gui
