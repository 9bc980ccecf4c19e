/*
 * Pins down the look shared by the reports: how amounts and dates are written and how table cells
 * are styled. Amounts and dates are compared as finished texts, while the table style is resolved
 * cell by cell through look(), so the checks hold for the combined effect of its commands and not
 * for their order or number.
 */
#include "documents/report_look.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm::documents {
namespace {

TEST(RandText, GroupsThousandsAndRoundsTheExactAmountToCents)
{
    struct Case {
        const char* amount;
        QString text;
    };
    const Case cases[] = {
        {"1234.5", "R 1 234.50"},
        {"-1234.5", "-R 1 234.50"},
        {"0", "R 0.00"},
        {"0.0", "R 0.00"},
        {"-0.00", "R 0.00"},  // a negative zero is not below zero
        {"1234567.891", "R 1 234 567.89"},
        {"0.125", "R 0.12"},  // exact ties go to the even cent
        {"0.375", "R 0.38"},
        {"2.675", "R 2.68"},
        {"-0.004", "-R 0.00"},  // the sign is decided before rounding
        {"999.995", "R 1 000.00"},
        {"123456", "R 123 456.00"},
        {"12.0", "R 12.00"},
        {"-12", "-R 12.00"},
        {"100", "R 100.00"},
        {"1000", "R 1 000.00"},
        // Beyond what a double holds to the cent.
        {"98765432109876543.21", "R 98 765 432 109 876 543.21"},
    };
    for (const Case& c : cases) {
        // Amounts are parsed from text so that no double comes between. As a double, 2.675 lies
        // slightly below the tie and would round to 2.67.
        EXPECT_EQ(rand_text(Decimal::parse(QString::fromLatin1(c.amount))), c.text) << c.amount;
    }
}

TEST(ReportDate, IsDayEnglishMonthAndYear)
{
    EXPECT_EQ(report_date(QDate(2024, 3, 1)), "01 Mar 2024");
    EXPECT_EQ(report_date(QDate(2026, 12, 31)), "31 Dec 2026");
}

TEST(ReportTableStyle, HasAGreenBoldHeaderRuledRowsAndRightAlignedFigures)
{
    for (const int align_from : {1, 2}) {
        // Calling it without an argument checks that figures are right-aligned from column 1 by
        // default.
        const TableStyle style = align_from == 1 ? table_style() : table_style(2);
        const int columns = 4;
        const int rows = 3;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // The column comes before the row here, as in the ranges of a style.
                const CellLook look = style.look(column, row, columns, rows);
                const bool header = row == 0;
                EXPECT_EQ(look.background, header ? std::optional(QColor(GREEN)) : std::nullopt);
                EXPECT_EQ(look.text_colour, header ? QColor(Qt::white) : QColor(Qt::black));
                EXPECT_EQ(look.face, header ? Face::Bold : Face::Regular);
                EXPECT_EQ(look.font_points, 9);
                EXPECT_EQ(look.vertical, VerticalAlignment::Middle);
                EXPECT_EQ(look.horizontal,
                          column >= align_from ? HorizontalAlignment::Right : HorizontalAlignment::Left);
                // Every row but the header has a rule below it, the last one included.
                EXPECT_EQ(look.rule_below.has_value(), !header);
                if (look.rule_below) {
                    EXPECT_EQ(look.rule_below->width_points, 0.25);
                    EXPECT_EQ(look.rule_below->colour, QColor("#C9D6CF"));
                }
            }
        }
    }
}

}  // namespace
}  // namespace qm::documents
