/*
 * Reads the table's selection and turns a missing or out-of-range row into a warning and an empty
 * result.
 */
#include "gui/selection.h"

#include "gui/theme.h"

#include <QItemSelectionModel>
#include <QTableWidget>

namespace qm::gui {

std::optional<int> selected_row(const QTableWidget& table)
{
    const QModelIndexList selected = table.selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return selected.first().row();
}

std::optional<std::size_t> selected_index(QWidget* parent, const QTableWidget& table, std::size_t count,
                                          const QString& refusal)
{
    const std::optional<int> row = selected_row(table);
    // With `count` 3, row 2 passes and row 3 is refused, so a table showing more rows than there
    // are records can't index past them.
    if (!row || std::size_t(*row) >= count) {
        warn(parent, refusal);
        return std::nullopt;
    }
    return std::size_t(*row);
}

}  // namespace qm::gui
