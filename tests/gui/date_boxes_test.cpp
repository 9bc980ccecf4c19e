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

// At the size it asks for in a row, under the program's look, the box shows its whole date
// beside its calendar arrow.
TEST(DateBoxes, TheWholeDateShowsBesideTheArrow)
{
    qApp->setStyleSheet(STYLE);
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    QDateEdit* edit = date_edit(QDate(2026, 12, 31));
    layout->addWidget(edit);
    layout->addStretch(1);
    row.show();
    QApplication::processEvents();
    const QLineEdit* text = edit->findChild<QLineEdit*>();
    // The line's own margins are two pixels each side, and the cursor needs one.
    EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(edit->text()) + 5);
    qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace qm::gui
