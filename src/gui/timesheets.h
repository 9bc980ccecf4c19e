#pragma once
// The dashboard's "Timesheets" page: for a period, one row per employee with the worked
// hours by kind and their total, the leave days by type and the number of problems to
// check; the selected employee's days with their shifts, hours and breaks, and each
// problem on its date; and the listed summaries saved as CSV or PDF. Every active employee
// is listed, an inactive one only with a counted day or a problem in the period. The page
// has no rules of its own and changes no data.

#include "core/period.h"
#include "core/timesheet.h"
#include "gui/record_table.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace qm::gui {

class DateRangeBar;
class InPlace;

// A list of every employee's summaries read before the page was built, with its period.
struct ReadSummaries {
    Period period;
    std::vector<Summary> summaries;
};

// What the page lists first on `today`: every employee over the days from the first of
// the month to today.
SummariesAsked opening_timesheets(QDate today);

class TimesheetsPage : public QWidget {
    Q_OBJECT

public:
    // Builds the page, for the period from the first of this month to today, and loads it;
    // from `opening` where given (opening_timesheets' list, read with other pages' hours),
    // for its period.
    explicit TimesheetsPage(std::optional<ReadSummaries> opening = std::nullopt);

    // Works out every employee's summary for the period in the boxes, lists them and
    // empties the detail. A period that ends before it starts is refused with a warning,
    // and the previous list stays as it was; summaries that can't be worked out leave
    // nothing listed and say why in place of the list.
    void refresh();
    // Shows the selected employee's days and problems; nothing when no row is selected.
    void show_detail();
    // Save the listed summaries, named and headed with the period they were worked out
    // for (not dates typed since), through the save flow of every export.
    void export_csv();
    void export_pdf();

private:
    // One row of the detail: a worked day, or a problem (no hours, its text as the note).
    struct DetailLine {
        QDate date;
        std::optional<DayHours> day;
        QString note;
    };
    using Writer = std::function<void(const std::vector<Summary>&, const Period&, const QString& path)>;

    void save_as(const QString& kind, const Writer& write);

    DateRangeBar* dates_ = nullptr;
    RecordTable<Summary>* summary_ = nullptr;
    RecordTable<DetailLine>* detail_ = nullptr;
    InPlace* summary_list_ = nullptr;  // the summaries, or why they can't be worked out
    Period shown_;  // the period that the listed summaries were worked out for
    std::optional<ReadSummaries> opening_;  // what the first refresh lists
};

}  // namespace qm::gui
