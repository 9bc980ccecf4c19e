#include "gui/date_boxes.h"

#include "gui/theme.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>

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

// In a row that gives it only its own width, under the program's style sheet.
TEST(DateBoxes, AtTheirOwnWidthShowTheWholeDate)
{
    qApp->setStyleSheet(STYLE);
    {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        QDateEdit* edit = date_edit(QDate(2026, 12, 28));
        layout->addWidget(edit);
        layout->addStretch(1);
        row.show();
        QApplication::processEvents();
        const auto* field = edit->findChild<QLineEdit*>();
        // The line edit's margins of 2 pixels on either side come on top of the text.
        EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance("2026-12-28") + 4);
    }
    qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace qm::gui
