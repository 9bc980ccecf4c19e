#pragma once
// What the PDF reports share: the green of their table headers, the look of their tables,
// and the way they write dates and rand amounts.

#include "core/decimal.h"
#include "documents/story.h"
#include "documents/table_style.h"

#include <QDate>
#include <QString>

#include <initializer_list>
#include <vector>

namespace qm::documents {

// The reports' green: the fill of every report table's header row.
inline constexpr char GREEN[] = "#1F5C45";

// The report table look: a green header row in white bold, every cell at 9 points and
// vertically centred, right alignment from column `align_from` on (header included), and
// a thin rule under every row below the header. Each call gives a new style, so a caller
// may add commands to it.
TableStyle table_style(int align_from = 1);

// A row of text cells, such as a table's header row.
std::vector<Cell> text_cells(std::initializer_list<const char*> texts);

// A date as two-digit day, English three-letter month and year: "01 Mar 2024".
QString report_date(QDate date);

// "R ", the amount with two decimals and its thousands grouped by blanks, and a leading
// "-" below zero, decided before rounding: 1234.5 gives "R 1 234.50", -0.004 "-R 0.00",
// and -0.00 "R 0.00". The amount is rounded exactly, a tie going to the even cent (0.125
// gives R 0.12, 2.675 gives R 2.68).
QString rand_text(const Decimal& amount);

}  // namespace qm::documents
