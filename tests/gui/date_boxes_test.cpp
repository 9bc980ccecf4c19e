#include "gui/date_boxes.h"

#include "base/errors.h"
#include "gui/theme.h"

#include "support/keyboard.h"
#include "support/qt_printers.h"
#include "support/refusal.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qm::gui {
namespace {

TEST(DateBoxes, ShowTheDateAsIsoAndGiveItBackUnchanged)
{
    for (const QDate day : {QDate(2025, 3, 1), QDate(2024, 2, 29), QDate(1999, 12, 31)}) {
        const std::unique_ptr<QDateEdit> edit(date_edit(day));
        EXPECT_EQ(edit->text(), day.toString(Qt::ISODate));
        EXPECT_TRUE(edit->calendarPopup());
        EXPECT_EQ(edit->displayFormat(), "yyyy-MM-dd");
        EXPECT_EQ(to_date(edit.get()), day);
    }
    const std::unique_ptr<QDateTimeEdit> edit(date_time_edit(QDateTime(QDate(2026, 11, 4), QTime(7, 58))));
    EXPECT_EQ(edit->text(), "2026-11-04 07:58");
    EXPECT_TRUE(edit->calendarPopup());
}

// Boxes under the program's style sheet, shown in a window of their own.
class ShownDateBoxes : public ::testing::Test {
protected:
    void SetUp() override { qApp->setStyleSheet(STYLE); }
    void TearDown() override { qApp->setStyleSheet(QString()); }

    // The box, shown at its own width in a row of a new window that replaces the last one,
    // with a field beside it to move the focus to.
    template <typename Box>
    Box* shown(Box* box)
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        layout->addWidget(box);
        layout->addStretch(1);
        elsewhere = new QLineEdit;
        layout->addWidget(elsewhere);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return box;
    }

    // Selects the box's whole text and types `text` over it as a keyboard does.
    static void type_over(QDateTimeEdit* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        test::type_as_keyboard(box, text);
    }

    static constexpr int ALL = -1;

    // Puts the keyboard in the box with `length` characters from `from` selected, or with
    // the whole text selected as Ctrl+A does for ALL.
    static void select(QDateTimeEdit* box, int from, int length)
    {
        box->setFocus();
        if (from == ALL) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        } else {
            box->findChild<QLineEdit*>()->setSelection(from, length);
        }
    }

    static QRect arrow_of(const QDateTimeEdit* box)
    {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = true;
        return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    }

    // A click at `point` of the box, delivered as the window system delivers it: to the
    // widget under the pointer.
    static void click(QWidget* box, QPoint point)
    {
        QWidget* under = box->childAt(point);
        QWidget* target = under != nullptr ? under : box;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(box, point));
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* elsewhere = nullptr;
};

// Every made box: the date box of a period or day and the date-and-time box of a correction.
const std::vector<std::function<QDateTimeEdit*()>> BOXES = {
    [] { return date_edit(QDate(2026, 11, 1)); },
    [] { return date_time_edit(QDateTime(QDate(2026, 11, 1), QTime(8, 30))); },
};

TEST_F(ShownDateBoxes, AClickLeftOfTheArrowChangesNoDateAndTheArrowOpensTheCalendar)
{
    for (const auto& make : BOXES) {
        QDateTimeEdit* box = shown(make());
        const QDateTime given = box->dateTime();
        const QRect arrow = arrow_of(box);
        ASSERT_GT(arrow.left(), box->width() / 2);
        // Across the frame, the padding and the text, at the top, middle and bottom.
        for (int x = 0; x < arrow.left(); x += 3) {
            for (const int y : {1, box->height() / 2, box->height() - 2}) {
                click(box, QPoint(x, y));
                ASSERT_EQ(box->dateTime(), given)
                    << box->text().toStdString() << " after a click at " << x << "," << y;
            }
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

        // The keyboard still steps the date, and the arrow opens the calendar.
        QTest::keyClick(box, Qt::Key_Up);
        EXPECT_NE(box->dateTime(), given);
        click(box, arrow.center());
        EXPECT_TRUE(box->calendarWidget()->isVisible());
        box->calendarWidget()->window()->close();
    }
}

TEST_F(ShownDateBoxes, TheCalendarShowsEveryWeekWhole)
{
    QDateEdit* box = shown(date_edit(QDate(2026, 12, 16)));
    click(box, arrow_of(box).center());
    QCalendarWidget* calendar = box->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    const auto* days = calendar->findChild<QTableView*>();
    const int rows = days->model()->rowCount();
    ASSERT_EQ(rows, 7);  // the day names and six weeks
    EXPECT_LE(days->rowViewportPosition(rows - 1) + days->rowHeight(rows - 1), days->viewport()->height());
    calendar->window()->close();
}

TEST_F(ShownDateBoxes, AWholeDateTypedOverTheSelectionIsTheDateThatTheBoxHolds)
{
    struct Case {
        int box;  // in BOXES
        QDateTime before;
        int from;  // the first character selected, or ALL for the whole text
        int length;
        const char* typed;
        QDateTime after;
    };
    const QDateTime march(QDate(2027, 3, 5), QTime(14, 20));
    const QDate eleventh(2026, 11, 11);
    for (const Case& c : {
             Case{0, march, ALL, 0, "2026-11-11", QDateTime(eleventh, QTime(14, 20))},
             Case{0, march, ALL, 0, "20261111", QDateTime(eleventh, QTime(14, 20))},
             Case{0, march, 0, 4, "2026-11-11", QDateTime(eleventh, QTime(14, 20))},
             Case{0, march, 0, 4, "2026-", QDateTime(QDate(2026, 3, 5), QTime(14, 20))},
             Case{0, march, ALL, 0, "2026-1-5", QDateTime(QDate(2026, 1, 5), QTime(14, 20))},
             Case{0, march, 5, 5, "12-24", QDateTime(QDate(2027, 12, 24), QTime(14, 20))},
             Case{1, march, ALL, 0, "2026-11-11 08:05", QDateTime(eleventh, QTime(8, 5))},
             Case{1, march, 11, 5, "9:05", QDateTime(QDate(2027, 3, 5), QTime(9, 5))},
         }) {
        QDateTimeEdit* box = shown(BOXES[std::size_t(c.box)]());
        box->setDateTime(c.before);
        select(box, c.from, c.length);
        test::type_as_keyboard(box, c.typed);
        EXPECT_EQ(box->dateTime(), c.after) << c.typed << " gave " << box->text().toStdString();
    }
}

// As a keyboard types them, with Shift pressed and released around the ":": each part by
// itself, with and without the separator after it, over a selection of that part, and the
// whole date and time over the whole text, whichever hour fills the hour's part.
TEST_F(ShownDateBoxes, TheDateAndTimeTypedOnAKeyboardOverAnyPartIsTheOneTheBoxHolds)
{
    struct Case {
        int from;  // the first character selected, or ALL for the whole text
        int length;
        QString typed;
        QString after;
    };
    std::vector<Case> cases = {
        {0, 4, "2026", "2026-03-05 14:20"},
        {0, 4, "2026-", "2026-03-05 14:20"},
        {0, 4, "2026-11-25 16:30", "2026-11-25 16:30"},
        {0, 4, "202611251630", "2026-11-25 16:30"},
        {5, 2, "11", "2027-11-05 14:20"},
        {5, 2, "11-", "2027-11-05 14:20"},
        {5, 2, "11-25", "2027-11-25 14:20"},
        {5, 2, "1125", "2027-11-25 14:20"},
        {8, 2, "25", "2027-03-25 14:20"},
        {8, 2, "25 ", "2027-03-25 14:20"},
        {8, 2, "25 16:30", "2027-03-25 16:30"},
        {8, 2, "251630", "2027-03-25 16:30"},
        {11, 2, "16", "2027-03-05 16:20"},
        {11, 2, "16:", "2027-03-05 16:20"},
        {11, 2, "16:30", "2027-03-05 16:30"},
        {11, 2, "1630", "2027-03-05 16:30"},
        {11, 2, "8:05", "2027-03-05 08:05"},
        {11, 2, "08:05", "2027-03-05 08:05"},
        {14, 2, "30", "2027-03-05 14:30"},
        {14, 2, "05", "2027-03-05 14:05"},
    };
    for (const char* hour : {"08", "09", "10", "12", "16", "23"}) {
        cases.push_back({ALL, 0, QStringLiteral("2026-11-25 %1:30").arg(hour),
                         QStringLiteral("2026-11-25 %1:30").arg(hour)});
        cases.push_back({ALL, 0, QStringLiteral("20261125%1:30").arg(hour),
                         QStringLiteral("2026-11-25 %1:30").arg(hour)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " at " + std::to_string(c.from));
        QDateTimeEdit* box = shown(date_time_edit(QDateTime(QDate(2027, 3, 5), QTime(14, 20))));
        select(box, c.from, c.length);
        test::type_as_keyboard(box, c.typed);
        EXPECT_EQ(box->text(), c.after);
        EXPECT_EQ(date_box_problem(box), std::nullopt);
        elsewhere->setFocus();
        EXPECT_EQ(box->text(), c.after);
        EXPECT_EQ(to_date_time(box), QDateTime::fromString(c.after, "yyyy-MM-dd HH:mm"));
    }
}

// Dates as many people write them, and texts left unfinished, that the box's own form does
// not hold: what was typed stays, and nothing reads a date from the box meanwhile (neither
// its last one nor one that it took while the keys were typed).
TEST_F(ShownDateBoxes, ATextThatIsNoDateStaysAsTypedAndIsRefused)
{
    const QString date_problem = QStringLiteral("Type the date as 2026-11-05.");
    const QString time_problem = QStringLiteral("Type the date and time as 2026-11-05 08:00.");
    const std::pair<int, const char*> cases[] = {  // the box in BOXES, the text typed
        {0, "05/11/2026"}, {0, "5-11-2026"}, {0, "5 Nov 2026"}, {0, "2026.1.5"},
        {0, "26-11-05"},   {0, "2026-11-0"}, {0, "2026-02-30"}, {0, "2026-11-05x"},
        {1, "05/11/2026 08:00"}, {1, "2026-11-05 1.30"}, {1, "2026-11-05 25:00"},
    };
    const QDateTime before(QDate(2026, 12, 16), QTime(14, 20));
    for (const auto& [kind, typed] : cases) {
        QDateTimeEdit* box = shown(BOXES[std::size_t(kind)]());
        box->setDateTime(before);
        const QString problem = kind == 0 ? date_problem : time_problem;
        type_over(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->text(), typed);
        elsewhere->setFocus();
        EXPECT_EQ(box->text(), typed);
        EXPECT_EQ(date_box_problem(box), problem) << typed;
        EXPECT_EQ(box->toolTip(), problem) << typed;
        EXPECT_THROW(to_date_time(box), ValueError);
        if (auto* date_box = qobject_cast<QDateEdit*>(box)) {
            EXPECT_EQ(test::refusal_of([&] { to_date(date_box); }), problem.toStdString());
        }
        // Coming back to the box, or to its window, leaves the text as it is.
        box->setFocus(Qt::TabFocusReason);
        window->hide();
        window->show();
        EXPECT_EQ(box->text(), typed);
        EXPECT_TRUE(date_box_problem(box));
    }
}

// An unfinished date stays as typed however the user leaves the box: by Tab, or by a click
// on another field, with no Return pressed first; the date-and-time box is left by Tab too,
// rather than going on to its time with its last day put back.
TEST_F(ShownDateBoxes, LeavingTheBoxKeepsAnUnfinishedTextAsTyped)
{
    for (const auto& make : BOXES) {
        for (const bool by_click : {false, true}) {
            SCOPED_TRACE(by_click ? "click" : "Tab");
            QDateTimeEdit* box = shown(make());
            box->setDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
            type_over(box, "2026-11-0");
            const QString typed = box->text();
            if (by_click) {
                QTest::mouseClick(elsewhere, Qt::LeftButton);
            } else {
                QTest::keyClick(box, Qt::Key_Tab);
            }
            ASSERT_TRUE(elsewhere->hasFocus()) << typed.toStdString();
            EXPECT_EQ(box->text(), typed);
            EXPECT_TRUE(box->text().startsWith("2026-11-0")) << typed.toStdString();
            EXPECT_TRUE(date_box_problem(box));
            EXPECT_THROW(to_date_time(box), ValueError);
        }
    }
}

// Once the text is the user's own it stays refused while it is not in the box's own form,
// also when it reads as a date another way ("2026-1-5" where the box writes "2026-01-05").
TEST_F(ShownDateBoxes, TheUsersOwnTextIsNoDateUntilItIsInTheBoxsForm)
{
    QDateEdit* box = shown(date_edit(QDate(2026, 12, 16)));
    type_over(box, "05/11/2026");
    ASSERT_TRUE(date_box_problem(box));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    test::type_as_keyboard(box, "2026-1-5");
    elsewhere->setFocus();
    EXPECT_EQ(box->text(), "2026-1-5");
    EXPECT_EQ(date_box_problem(box), "Type the date as 2026-11-05.");
    EXPECT_THROW(to_date(box), ValueError);
}

// Return in a box whose text is no date goes on to the dialog, whose default button then
// reads the box and is told why it can't.
TEST_F(ShownDateBoxes, ReturnOverATextThatIsNoDateReachesTheDialog)
{
    for (const char* typed : {"2026-11-0", "05/11/2026"}) {
        SCOPED_TRACE(typed);
        QDialog dialog;
        auto* layout = new QHBoxLayout(&dialog);
        QDateEdit* box = date_edit(QDate(2026, 12, 16));
        layout->addWidget(box);
        auto* save = new QPushButton("Save");
        save->setDefault(true);
        layout->addWidget(save);
        std::optional<std::string> refusal;
        QObject::connect(save, &QPushButton::clicked, &dialog,
                         [&] { refusal = test::refusal_of([&] { to_date(box); }); });
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        type_over(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(refusal, "Type the date as 2026-11-05.");
        EXPECT_EQ(box->text(), typed);
    }
}

TEST_F(ShownDateBoxes, TheUsersOwnTextGivesWayToATypedDateTheArrowKeysAndTheCalendar)
{
    QDateEdit* box = shown(date_edit(QDate(2026, 12, 16)));
    const auto expect_date = [box](QDate date, const char* how) {
        EXPECT_EQ(box->date(), date) << how;
        EXPECT_EQ(box->text(), date.toString(Qt::ISODate)) << how;
        EXPECT_EQ(date_box_problem(box), std::nullopt) << how;
        EXPECT_EQ(box->toolTip(), QString()) << how;
        EXPECT_EQ(to_date(box), date) << how;
    };

    type_over(box, "05/11/2026");
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    test::type_as_keyboard(box, "2026-11-05");
    expect_date(QDate(2026, 11, 5), "typed over");

    type_over(box, "05/11/2026");
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(box, Qt::Key_Backspace);
    }
    test::type_as_keyboard(box, "2026-11-06");
    expect_date(QDate(2026, 11, 6), "typed again");

    type_over(box, "05/11/2026");
    QTest::keyClick(box, Qt::Key_Up);
    expect_date(QDate(2026, 11, 7), "stepped");

    // The calendar's day, also the one the box held already.
    type_over(box, "05/11/2026");
    click(box, arrow_of(box).center());
    QCalendarWidget* calendar = box->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
    expect_date(QDate(2026, 11, 7), "chosen");
}

// In a row that gives it only its own width, under the program's style sheet.
TEST_F(ShownDateBoxes, AtTheirOwnWidthShowTheWholeDate)
{
    QDateEdit* edit = shown(date_edit(QDate(2026, 12, 28)));
    const auto* field = edit->findChild<QLineEdit*>();
    // The line edit's margins of 2 pixels on either side come on top of the text.
    EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance("2026-12-28") + 4);
}

}  // namespace
}  // namespace qm::gui
