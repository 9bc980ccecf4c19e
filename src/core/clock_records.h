#pragma once
// Manager corrections of clock and break records (added by hand or voided, always with a
// reason and an audit line), the listings of an employee's records over a range of dates,
// an employee's last clock record and running break, and who is clocked in now. Refusals
// here are plain ValueErrors.

#include "core/clock_codes.h"
#include "core/stored_value.h"
#include "db/sqlite.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace qm {

// A clock record or a break as its row holds it. A time that another program stored in no
// stored form is kept as it stands: the records page shows it, and the hours and the
// clocking refuse it (time_of).
struct ClockRecord {
    qint64 id = 0;
    qint64 employee_id = 0;
    StoredTime event_time;
    ClockEventType event_type = ClockEventType::In;
    ClockSource source = ClockSource::Terminal;
    std::optional<QString> note;
    std::optional<QString> created_by;
    StoredTime created_at;
    bool voided = false;
    std::optional<QString> voided_by;
    StoredTime voided_at;  // no time while the record counts
    std::optional<QString> void_reason;
};

struct BreakRecord {
    qint64 id = 0;
    qint64 employee_id = 0;
    BreakType break_type = BreakType::Lunch;
    StoredTime start_time;
    std::optional<StoredTime> end_time;  // nothing while the break runs (NULL or empty)
    ClockSource source = ClockSource::Terminal;
    std::optional<QString> note;
    std::optional<QString> created_by;
    bool voided = false;
    std::optional<QString> voided_by;
    std::optional<QString> void_reason;
};

// What the hours read of a clock record and of a break, without the rest of the row.
struct CountedEvent {
    StoredTime event_time;
    ClockEventType event_type = ClockEventType::In;
    // Counts nowhere; but a clock-out voided since still ended the breaks it ended.
    bool voided = false;
};

struct CountedBreak {
    BreakType break_type = BreakType::Lunch;
    StoredTime start_time;
    std::optional<StoredTime> end_time;  // nothing while the break runs (NULL or empty)
    ClockSource source = ClockSource::Terminal;
};

struct WhoIsInRow {
    QString employee_no;
    QString name;
    QString department;
    QDateTime since;
    QString on_break;  // "Lunch", "Tea" or empty
};

// Raise a DataError when a row of clock_events or of break_events holds a code or a time
// that the clocking and the hours could not read, or a voided flag other than 1 or 0. The
// row holds the columns that can fail: CLOCK_ROW_CHECKED or BREAK_ROW_CHECKED (the others
// are texts that every reader takes as they stand).
inline constexpr char CLOCK_ROW_CHECKED[] = "id, event_time, event_type, source, voided";
inline constexpr char BREAK_ROW_CHECKED[] =
    "id, break_type, start_time, end_time, source, voided";
void check_clock_row(const db::Row& row);
void check_break_row(const db::Row& row);

// A missed clock record or break, stored with its reason; each gives the new record's id.
// The type comes as the dialog passes it: "IN" or "OUT", "LUNCH" or "TEA".
qint64 add_manual_event(qint64 employee_id, const QDateTime& when, const QString& event_type,
                        const std::optional<QString>& reason, const std::optional<QString>& actor);
void void_event(qint64 event_id, const std::optional<QString>& reason,
                const std::optional<QString>& actor);
qint64 add_manual_break(qint64 employee_id, const QString& break_type, const QDateTime& start,
                        const QDateTime& end, const std::optional<QString>& reason,
                        const std::optional<QString>& actor);
void void_break(qint64 break_id, const std::optional<QString>& reason,
                const std::optional<QString>& actor);

// The employee's records timed on a day from `start` to `end`, both included, oldest first
// (time, then id); voided ones in their place unless `include_voided` is false.
std::vector<ClockRecord> list_events(qint64 employee_id, QDate start, QDate end,
                                     bool include_voided = true);
std::vector<BreakRecord> list_breaks(qint64 employee_id, QDate start, QDate end,
                                     bool include_voided = true);
// The same listings on the caller's connection, for an operation that reads more besides.
std::vector<ClockRecord> list_events(db::Connection& conn, qint64 employee_id, QDate start,
                                     QDate end, bool include_voided = true);
std::vector<BreakRecord> list_breaks(db::Connection& conn, qint64 employee_id, QDate start,
                                     QDate end, bool include_voided = true);

// What the hours read of the same records, in the same order, voided clock records marked
// and voided breaks left out: the reading of every employee's hours takes no more of each
// row than this.
std::vector<CountedEvent> counted_events(db::Connection& conn, qint64 employee_id, QDate start,
                                         QDate end);
std::vector<CountedBreak> counted_breaks(db::Connection& conn, qint64 employee_id, QDate start,
                                         QDate end);

// Whether one of the employee's clock-outs at the terminal, voided since or not, is timed at
// exactly `when`: such a clock-out ended the breaks still running at its time, while a manual
// one ends none.
bool terminal_clock_out_at(db::Connection& conn, qint64 employee_id, const QDateTime& when);

// The employee's last clock record that is not voided: the latest time, then the highest id.
std::optional<ClockRecord> last_event(db::Connection& conn, qint64 employee_id);

// The employee's running break (not voided, no end), the latest start first.
std::optional<BreakRecord> open_break(db::Connection& conn, qint64 employee_id);

// Active employees whose last clock record is a clock-in no older than the longest shift.
std::vector<WhoIsInRow> who_is_in(const std::optional<QDateTime>& now = std::nullopt);

}  // namespace qm
