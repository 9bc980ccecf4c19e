#include "gui/date_boxes.h"

#include "gui/theme.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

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

    // The box, shown at its own width in a row of a new window that replaces the last one.
    template <typename Box>
    Box* shown(Box* box)
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        layout->addWidget(box);
        layout->addStretch(1);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return box;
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
    constexpr int ALL = -1;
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
        box->setFocus();
        if (c.from == ALL) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        } else {
            box->findChild<QLineEdit*>()->setSelection(c.from, c.length);
        }
        QTest::keyClicks(box, c.typed);
        EXPECT_EQ(box->dateTime(), c.after) << c.typed << " gave " << box->text().toStdString();
    }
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
