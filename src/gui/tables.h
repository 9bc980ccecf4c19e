#pragma once
// The read-only lists' tables: their shape, and a plain table filled from rows of values.
// Lists of records are RecordTable tables (gui/record_table.h), shaped the same way. Main
// thread only.

#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <vector>

class QTableView;
class QTableWidget;

namespace qm::gui {

// Gives a table of a read-only list its look: whole-row single selection, no editing, no
// row numbers, columns sized to their contents at each load (`fit_columns`), and Tab that
// leaves the table for the next control rather than walking its cells. The column
// `stretch_column`, or the last one when none is given, takes the spare width. The table's
// columns must exist already. A cell too narrow for its text shows the whole text as a
// tooltip.
void shape_table(QTableView* table, std::optional<int> stretch_column = std::nullopt);

// Sizes the columns of a table that `shape_table` shaped to the rows just put in, measuring
// them once: now when the table is shown, else as it is next shown.
void fit_columns(QTableView* table);

// How many characters of the table's font a column of employee numbers shows before it cuts
// a number short.
inline constexpr int NUMBER_COLUMN_CHARACTERS = 16;

// Keeps the column, sized to its contents, from growing wider than about `characters`
// average characters of the table's font, so that a long text can't push the other columns
// out of sight: a longer text is cut short with "…" and shown whole as its tooltip.
void cut_column(QTableView* table, int column, int characters);

// A new, parentless table for read-only lists, shaped as above, with one column per header.
QTableWidget* make_table(const QStringList& headers,
                         std::optional<int> stretch_column = std::nullopt);

// One value of a table cell: nothing (an empty cell), a whole number or a text.
class Cell {
public:
    Cell(std::nullopt_t) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Cell(T value) : text_(QString::number(value)) {}
    Cell(const QString& text) : text_(text) {}
    Cell(const char* text) : text_(QString::fromUtf8(text)) {}
    Cell(const std::optional<QString>& text) : text_(text.value_or(QString())) {}

    const QString& text() const { return text_; }

private:
    QString text_;
};

using TableRows = std::vector<std::vector<Cell>>;

// Sets the table's row count to the number of rows and puts a new item with each value's
// text into its cell, then fits the columns to them. Selection and order are left alone.
void fill_table(QTableWidget* table, const TableRows& rows);

}  // namespace qm::gui
