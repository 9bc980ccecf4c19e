#pragma once
// A read-only table of records, shared by the list pages and dialogs.
//
// The records stay whole in one vector and each column says how to show a record; the
// selected row gives back its record, so a screen never keeps a second list in step with
// the table's row numbers. A column may also give a record's cell a text colour. Each
// record has a key that tells it from the others (an id, say), by which the table finds
// it again after a reload. A page keeps the table as a child widget:
//
//     struct Listing { EmployeeRecord employee; qint64 fingers = 0; };
//     table_ = new RecordTable<Listing>(
//         {{tr("No"), [](const Listing& l) { return l.employee.employee_no; }},
//          {tr("Fingerprints"), [](const Listing& l) { return QString::number(l.fingers); },
//           Qt::AlignRight | Qt::AlignVCenter}},
//         [](const Listing& l) { return l.employee.id; },   // the key
//         0);                                   // column 0 takes the spare width
//     layout->addWidget(table_, 1);
//     table_->set_records(read_listings());     // at every reload
//     if (const std::optional<Listing> chosen = table_->selected()) { ... }
//
// The table looks like every other read-only list (`shape_table`): whole rows, one at a
// time, nothing editable; only a row the user selected counts, never one that Qt makes
// current on its own when focus arrives. Putting in new records keeps the selected record
// selected, on whatever row it now stands, and selects nothing when it is gone, so that a
// reload never leaves another record chosen; the scroll position stays. A list may reload
// with `AfterReload::SelectNothing` instead. A button that acts on the chosen record takes
// it with `selected_or_warn`, which asks the user to select one first:
//
//     const std::optional<Listing> chosen =
//         table_->selected_or_warn(this, tr("Please select an employee first."));
//
// Rows keep the order given. Main thread only.

#include "gui/dialogs.h"
#include "gui/tables.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QItemSelectionModel>
#include <QString>
#include <QTableView>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qm::gui {

template <typename Record>
struct Column {
    using Text = std::function<QString(const Record&)>;
    using Colour = std::function<std::optional<QColor>(const Record&)>;

    Column(QString header_text, Text cell_text,
           Qt::Alignment cell_alignment = Qt::AlignLeft | Qt::AlignVCenter,
           Colour cell_colour = {})
        : header(std::move(header_text)), text(std::move(cell_text)), alignment(cell_alignment),
          colour(std::move(cell_colour))
    {
    }

    QString header;
    Text text;
    Qt::Alignment alignment;
    Colour colour;  // the text colour of a record's cell; none, or no colour: the table's own
};

// The records and their columns as a Qt table model.
template <typename Record>
class RecordModel : public QAbstractTableModel {
public:
    explicit RecordModel(std::vector<Column<Record>> columns, QObject* parent = nullptr)
        : QAbstractTableModel(parent), columns_(std::move(columns))
    {
    }

    const std::vector<Record>& records() const { return records_; }

    // Replaces the records. Rows that stay are changed in place and only the rows beyond
    // the shorter of the two lists are removed or added, so that views keep their
    // selection, current row and scroll position.
    void set_records(std::vector<Record> records)
    {
        const int before = int(records_.size());
        const int after = int(records.size());
        if (after < before) {
            beginRemoveRows({}, after, before - 1);
            records_.erase(records_.begin() + after, records_.end());
            endRemoveRows();
        }
        if (after > before) {
            beginInsertRows({}, before, after - 1);
            records_ = std::move(records);
            endInsertRows();
        } else {
            records_ = std::move(records);
        }
        // Every row, new ones included, which views show anew.
        if (after > 0 && columnCount() > 0) {
            emit dataChanged(index(0, 0), index(after - 1, columnCount() - 1));
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(records_.size());
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columns_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
            return {};
        }
        const Column<Record>& column = columns_[std::size_t(index.column())];
        const Record& record = records_[std::size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return column.text(record);
        case Qt::TextAlignmentRole:
            return column.alignment.toInt();
        case Qt::ForegroundRole:
            return foreground(column, record);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
            && section < columnCount()) {
            return columns_[std::size_t(section)].header;
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    static QVariant foreground(const Column<Record>& column, const Record& record)
    {
        const std::optional<QColor> colour = column.colour ? column.colour(record) : std::nullopt;
        return colour ? QVariant(*colour) : QVariant();
    }

    std::vector<Column<Record>> columns_;
    std::vector<Record> records_;
};

// What putting in new records does with the selected record.
enum class AfterReload {
    // The record selected before stays selected wherever it now stands; when it is gone, or
    // none was selected, no row is.
    KeepSelectedRecord,
    // No row is selected: the page chooses none after this reload.
    SelectNothing,
};

// What tells a record from the others in its list; compared with ==.
template <typename Record>
using RecordKey = std::function<QVariant(const Record&)>;

template <typename Record>
class RecordTable : public QTableView {
public:
    // The column `stretch_column`, or the last one when none is given, takes the spare width.
    RecordTable(std::vector<Column<Record>> columns, RecordKey<Record> key,
                std::optional<int> stretch_column = std::nullopt)
        : model_(new RecordModel<Record>(std::move(columns), this)), key_(std::move(key))
    {
        setModel(model_);
        shape_table(this, stretch_column);
    }

    void set_records(std::vector<Record> records,
                     AfterReload after = AfterReload::KeepSelectedRecord)
    {
        const std::optional<Record> before = selected();
        model_->set_records(std::move(records));
        fit_columns(this);
        if (after == AfterReload::KeepSelectedRecord && before) {
            select(key_(*before));
        } else {
            clearSelection();
        }
    }

    const std::vector<Record>& records() const { return model_->records(); }

    // Selects the row of the record with that key, or no row when no record has it.
    void select(const QVariant& key)
    {
        const std::vector<Record>& listed = records();
        const auto found = std::find_if(listed.begin(), listed.end(),
                                        [&](const Record& record) { return key_(record) == key; });
        if (found == listed.end()) {
            clearSelection();
            return;
        }
        const int row = int(found - listed.begin());
        if (!selectionModel()->isRowSelected(row) || selectionModel()->selectedRows().size() != 1) {
            selectRow(row);
        }
    }

    // The record of the selected row, or nothing when no row is selected.
    std::optional<Record> selected() const
    {
        const QModelIndexList rows = selectionModel()->selectedRows();
        if (rows.isEmpty()) {
            return std::nullopt;
        }
        return records().at(std::size_t(rows.front().row()));
    }

    // The record of the selected row; with no row selected, `refusal` ("Please select a
    // user first.") in a warning box over `parent`, and nothing.
    std::optional<Record> selected_or_warn(QWidget* parent, const QString& refusal) const
    {
        std::optional<Record> record = selected();
        if (!record) {
            warn(parent, refusal);
        }
        return record;
    }

protected:
    // Focus that arrives from the keyboard, or with the tab page the table is on, makes
    // Qt's first row current without selecting it. That row is nobody's choice, so it does
    // not stay current either: no row looks chosen, and an action asks for one.
    void focusInEvent(QFocusEvent* event) override
    {
        QTableView::focusInEvent(event);
        if (!selectionModel()->hasSelection()) {
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
    }

private:
    RecordModel<Record>* model_;
    RecordKey<Record> key_;
};

}  // namespace qm::gui
