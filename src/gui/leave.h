#pragma once
// The dashboard's "Leave" page: for the period in its two date boxes, every employee's
// leave taken by type and the days left at the period's end (the leave report), and below
// it the recent leave records of the employee selected there. Leave is captured for the
// selected employee in the add-leave dialog and a selected record is cancelled with a
// reason; the report is exported to CSV or PDF. Every leave rule is the leave register's.

#include "core/employees.h"
#include "core/leave.h"
#include "core/leave_report.h"
#include "core/period.h"
#include "gui/record_table.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace qm::gui {

class DateRangeBar;
class InPlace;

class LeavePage : public QWidget {
    Q_OBJECT

public:
    // Builds the page for the period from 1 January of this year to today, and loads it.
    LeavePage();

    // Reloads the report for the period in the boxes, with the employee selected before
    // selected again (by their id) and their records shown again; with the first day after
    // the last, warns and changes nothing. A report or records that can't be read are told
    // in place of their list, which then lists nothing.
    void refresh();
    // Lists the selected employee's leave that ends no more than 1098 days before today,
    // later leave included, with no record selected; with no employee selected, leaves the
    // records as they are.
    void show_records();
    // The add-leave dialog for the selected employee; reloads when the leave is saved.
    void capture();
    // Cancels the selected leave record with the reason that the user gives; reloads.
    void cancel();
    // The report for the period in the boxes, built afresh, saved as a file.
    void export_csv();
    void export_pdf();

private:
    // One line of the report with the employee it is about.
    struct Listing {
        LeaveReportRow row;
        EmployeeRecord employee;
    };
    using Writer = std::function<void(const std::vector<LeaveReportRow>& rows,
                                      const Period& period, const QString& path)>;

    std::vector<Listing> listings(const Period& period) const;
    void export_report(const QString& kind, const Writer& write);

    DateRangeBar* dates_;
    RecordTable<Listing>* summary_;
    RecordTable<LeaveRecord>* records_;
    // The two lists, or in place of each why it can't be read.
    InPlace* report_ = nullptr;
    InPlace* records_list_ = nullptr;
    // While a refresh puts the report and its selection in place, the selection changes
    // that it makes do not each reload the records: the refresh shows them once at its end.
    bool refreshing_ = false;
};

}  // namespace qm::gui
