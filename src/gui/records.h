#pragma once
// The dashboard's "Clock records" page: one employee's clock-ins, clock-outs and lunch and
// tea breaks of a period, in time order, removed ones included and marked with who
// removed them and why. Missed records and breaks are added through their dialogs, and
// the selected record is removed with a reason; nothing is ever deleted. The page holds
// no clocking rules: the clock records list, add and remove, and their refusals are shown.

#include "core/clock_records.h"
#include "core/employees.h"
#include "gui/record_table.h"

#include <QWidget>

#include <optional>
#include <variant>

class QComboBox;

namespace qm::gui {

class DateRangeBar;
class InPlace;

class RecordsPage : public QWidget {
    Q_OBJECT

public:
    // Builds the page, for the period of today and the seven days before, and loads it.
    RecordsPage();

    // Re-reads the employees, keeping the chosen one, and reloads the list once. What can't
    // be read is told in place of the list, here and in show_records.
    void refresh();
    // Lists the chosen employee's records of the period in the boxes, with none selected;
    // the list of another employee than the last shown opens at its start.
    void show_records();
    // The missed clock record dialog for the chosen employee; reloads when it stores one,
    // and brings it into sight when it is listed.
    void add();
    // The missed break dialog for the chosen employee; reloads and brings it into sight
    // the same way.
    void add_break();
    // Asks why, then removes the record of the selected row and reloads.
    void void_record();

    // One row of the list: a clock record or a break.
    using Entry = std::variant<ClockRecord, BreakRecord>;

private:
    // The employee chosen in the combo, or nothing when there are no employees.
    std::optional<EmployeeRecord> chosen() const;
    // Runs a correction dialog for the chosen employee.
    template <typename Dialog>
    void correct();
    // Scrolls the list to the row of that record, when it is listed.
    template <typename Record>
    void scroll_to(qint64 id);

    QComboBox* employee_;
    DateRangeBar* dates_ = nullptr;
    RecordTable<Entry>* table_;
    InPlace* list_ = nullptr;
    // The id of the employee whose records the list shows, or nothing.
    std::optional<qint64> shown_employee_;
};

}  // namespace qm::gui
