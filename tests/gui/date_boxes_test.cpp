#include "gui/date_boxes.h"

#include <QDateEdit>

#include <gtest/gtest.h>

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
}

}  // namespace
}  // namespace qm::gui
