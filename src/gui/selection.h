#pragma once
// The record that a list's selected row shows. Only a selected row counts as the user's
// choice: a table's current cell is not one, since Qt moves it on its own (to the first
// cell when the table first gets the focus, to a neighbour when rows go).

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

class QTableWidget;
class QWidget;

namespace qm::gui {

// The selected row of the table, or nothing when no row is selected.
std::optional<int> selected_row(const QTableWidget& table);

// The index of the record that the selected row shows, where row i shows record i of
// `count`; with no row selected, `refusal` in a warning box over `parent`, and nothing.
std::optional<std::size_t> selected_index(QWidget* parent, const QTableWidget& table, std::size_t count,
                                          const QString& refusal);

// The record that the selected row shows, where row i shows records[i]; with no row
// selected, `refusal` ("Please select a user first.") in a warning box, and nothing.
template <typename Record>
std::optional<Record> selected_record(QWidget* parent, const QTableWidget& table,
                                      const std::vector<Record>& records, const QString& refusal)
{
    if (const std::optional<std::size_t> index = selected_index(parent, table, records.size(), refusal)) {
        return records[*index];
    }
    return std::nullopt;
}

}  // namespace qm::gui
