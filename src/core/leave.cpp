/*
 * Captures, cancels, lists and checks leave, and holds the date arithmetic it rests on. add_leave
 * counts the working days of the dates, using the employee's working week and the public holidays,
 * then refuses overlaps through list_leave before it inserts. Cancelling only marks a row as
 * voided; since list_leave skips such rows, the dates become free again. Rows come back as records
 * through leave_record, which check_leave_row also uses before testing the stored values against
 * each other.
 */
#include "core/leave.h"

#include "base/errors.h"
#include "base/local_time.h"
#include "core/code_texts.h"
#include "core/holidays.h"
#include "core/numbers.h"
#include "core/stored_code.h"
#include "db/database.h"

#include <algorithm>

namespace qm {
namespace {

constexpr int CERTIFICATE_LOOKBACK_DAYS = 56;

constexpr CodeTexts<LeaveType, 4> LEAVE_CODES({"ANNUAL", "SICK", "FAMILY", "UNPAID"});

// The values are matched to the record's fields by position, so their order here counts.
LeaveRecord leave_record(const db::Row& row)
{
    return {row.integer("id"),
            row.integer("employee_id"),
            stored_code(read_leave_type, row.text("leave_type"), "leave_records.leave_type"),
            stored_date(row.text("start_date")),
            stored_date(row.text("end_date")),
            row.real("days"),
            row.integer("certificate_seen") != 0,
            row.text("note"),
            row.optional_text("created_by"),
            stored_time(row.text("created_at")),
            row.integer("voided") != 0,
            row.optional_text("voided_by"),
            row.optional_text("void_reason")};
}

}  // namespace

void check_leave_row(const db::Row& row)
{
    const LeaveRecord record = leave_record(row);
    const QDate first = stored_day(record, record.start_date);
    const QDate last = stored_day(record, record.end_date);
    const QString id = QString::number(record.id);
    if (last < first) {
        throw DataError(QStringLiteral("Leave record %1 ends on %2, before it starts on %3.")
                            .arg(id, iso_text(last), iso_text(first)));
    }
    // Capturing leave takes no more days than the working days of its dates, and those
    // may since have become fewer (a shorter working week, a new public holiday), never
    // more than the days of the dates. The table's own check keeps the days above 0.
    const double* days = std::get_if<double>(&row["days"]);
    if (!days) {
        throw DataError(QStringLiteral("Leave record %1 takes '%2' days, which is not a number.")
                            .arg(id, row.text("days")));
    }
    // Both ends count: the 2nd to the 4th is 2 + 1 = 3 dates, so 3 days pass and 3.5 are refused.
    const qint64 dates = first.daysTo(last) + 1;
    if (*days > static_cast<double>(dates)) {
        throw DataError(QStringLiteral("Leave record %1 takes %2 days from %3 to %4, more than "
                                       "the %5 days of those dates.")
                            .arg(id, short_text(*days), iso_text(first), iso_text(last),
                                 QString::number(dates)));
    }
    check_flag(row, "leave_records", "certificate_seen");
    check_flag(row, "leave_records", "voided");
}

const TextMap LEAVE_TYPES = {
    {leave_code(LeaveType::Annual), QStringLiteral("Annual")},
    {leave_code(LeaveType::Sick), QStringLiteral("Sick")},
    {leave_code(LeaveType::Family), QStringLiteral("Family responsibility")},
    {leave_code(LeaveType::Unpaid), QStringLiteral("Unpaid")},
};

QString leave_code(LeaveType type)
{
    return LEAVE_CODES.text(type);
}

std::optional<LeaveType> read_leave_type(QStringView code)
{
    return LEAVE_CODES.read(code);
}

QString leave_label(LeaveType type)
{
    return LEAVE_TYPES.at(leave_code(type));
}

// at and add index by the enum's numeric value, so LEAVE_TYPE_ORDER has to list the types in enum
// order, or days would be booked under the wrong label.
LeaveDays::LeaveDays()
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        entries_[i] = {LEAVE_TYPE_ORDER[i], 0.0};
    }
}

double LeaveDays::at(LeaveType leave_type) const
{
    return entries_[static_cast<std::size_t>(leave_type)].second;
}

void LeaveDays::add(LeaveType leave_type, double days)
{
    entries_[static_cast<std::size_t>(leave_type)].second += days;
}

// Compares with zero rather than testing for more than zero, so a negative total counts as well.
bool LeaveDays::any() const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const Entry& entry) { return entry.second != 0.0; });
}

// An employee whose work_days is 0 is treated as working five days.
qint64 days_per_week(const EmployeeRecord& employee)
{
    return employee.work_days == 0 ? 5 : employee.work_days;
}

// Moves by calendar months and keeps the day where the month allows it, otherwise taking the
// month's last day: 31 January plus one month is 28 or 29 February.
QDate add_months(QDate day, int months)
{
    const int index = day.month() - 1 + months;
    // Rounded down, and a remainder from 0 to 11, also for a negative index.
    const int year_shift = index >= 0 ? index / 12 : -((-index + 11) / 12);
    const int month = index - year_shift * 12 + 1;
    const int year = day.year() + year_shift;
    const int last_day = QDate(year, month, 1).daysInMonth();
    return QDate(year, month, std::min(day.day(), last_day));
}

// Counts completed months. From 15 January to 14 March the months differ by 2, but 15 March lies
// after the end, so the result is 1. 31 January to 28 February counts as 1 in a common year,
// because add_months stops at the 28th.
int whole_months(QDate start, QDate end)
{
    const int months = (end.year() - start.year()) * 12 + end.month() - start.month();
    return add_months(start, months) > end ? months - 1 : months;
}

bool is_working_day(const EmployeeRecord& employee, QDate day)
{
    // Qt numbers Monday as 1, so the working week always starts on Monday: Saturday gives 5, which
    // is below 6 but not below 5, and counts only for a six- or seven-day week.
    return day.dayOfWeek() - 1 < days_per_week(employee) && !holiday_name(day);
}

int working_days(const EmployeeRecord& employee, QDate start, QDate end)
{
    int count = 0;
    // Both ends are included, and a start after the end gives 0.
    for (QDate day = start; day <= end; day = day.addDays(1)) {
        if (is_working_day(employee, day)) {
            ++count;
        }
    }
    return count;
}

qint64 add_leave(const EmployeeRecord& employee, const QString& leave_type, QDate start, QDate end,
                 std::optional<double> days, bool certificate_seen, const QString& note,
                 const std::optional<QString>& actor)
{
    const LeaveType type
        = chosen_code<ValueError>(read_leave_type, leave_type, "Please choose a type of leave.");
    if (start > end) {
        throw ValueError(QStringLiteral("The first day is after the last day."));
    }
    const int normal = working_days(employee, start, end);
    if (normal == 0) {
        throw ValueError(QStringLiteral(
            "Those dates have no working days (weekends and public holidays don't count)."));
    }
    // Without an explicit number the leave takes all the working days; a part of them, such as 0.5
    // for one day, is allowed.
    const double wanted = days.value_or(normal);
    // Written as a negated range so that not-a-number, which fails every comparison, is refused
    // too.
    if (!(wanted > 0 && wanted <= normal)) {
        throw ValueError(
            QStringLiteral("Days must be more than 0 and no more than %1 for those dates.")
                .arg(normal));
    }
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    // Runs on the transaction's own connection, so the overlap check and the insert belong
    // together. Sharing a single date is enough to refuse, whatever the type of leave and even for
    // half days.
    if (!list_leave(conn, employee.id, start, end).empty()) {
        throw ValueError(QStringLiteral("This employee already has leave on some of those dates."));
    }
    conn.execute("INSERT INTO leave_records (employee_id, leave_type, start_date, end_date, days, "
                 "certificate_seen, note, created_by) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {employee.id, leave_code(type), iso_text(start), iso_text(end), wanted,
                  certificate_seen, note.trimmed(), actor});
    // Read straight after the insert, before the audit line can add a row of its own.
    const qint64 id = conn.last_insert_id();
    db::log_action(conn, actor, QStringLiteral("Leave captured"),
                   QStringLiteral("%1: %2 %3 to %4, %5 day(s)")
                       .arg(employee.employee_no, leave_label(type), iso_text(start),
                            iso_text(end), short_text(wanted)));
    transaction.commit();
    return id;
}

void cancel_leave(qint64 record_id, const std::optional<QString>& reason,
                  const std::optional<QString>& actor)
{
    // A missing reason and one made only of blanks are refused alike.
    const QString why = reason.value_or(QString()).trimmed();
    if (why.isEmpty()) {
        throw ValueError(QStringLiteral("Please give a reason for cancelling the leave."));
    }
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    const std::optional<db::Row> row =
        conn.query_one("SELECT * FROM leave_records WHERE id = ?", {record_id});
    // An id that doesn't exist gets the same message as leave that was cancelled before.
    if (!row || row->integer("voided") != 0) {
        throw ValueError(QStringLiteral("That leave has already been cancelled."));
    }
    conn.execute("UPDATE leave_records SET voided = 1, voided_by = ?, void_reason = ? WHERE id = ?",
                 {actor, why, record_id});
    // Uses the row as read before the update; its employee and dates are not changed by it.
    db::log_action(conn, actor, QStringLiteral("Leave cancelled"),
                   QStringLiteral("Employee %1: %2 to %3. Reason: %4")
                       .arg(QString::number(row->integer("employee_id")), row->text("start_date"),
                            row->text("end_date"), why));
    transaction.commit();
}

std::vector<LeaveRecord> list_leave(qint64 employee_id, std::optional<QDate> start,
                                    std::optional<QDate> end)
{
    db::Connection conn = db::get_connection();
    return list_leave(conn, employee_id, start, end);
}

std::vector<LeaveRecord> list_leave(db::Connection& conn, qint64 employee_id,
                                    std::optional<QDate> start, std::optional<QDate> end)
{
    // ISO date texts compare as dates; a missing bound is NULL and leaves its side open.
    const std::vector<db::Row> rows = conn.query(
        "SELECT * FROM leave_records WHERE employee_id = ? AND voided = 0 "
        "AND (?2 IS NULL OR end_date >= ?2) AND (?3 IS NULL OR start_date <= ?3) "
        "ORDER BY start_date",
        {employee_id, start ? std::optional<QString>(iso_text(*start)) : std::nullopt,
         end ? std::optional<QString>(iso_text(*end)) : std::nullopt});
    std::vector<LeaveRecord> records;
    records.reserve(rows.size());
    for (const db::Row& row : rows) {
        // Cancelled rows never reach this point, so callers need not look at the voided flag.
        records.push_back(leave_record(row));
    }
    return records;
}

// More than two days is enough by itself. Shorter leave needs at least two sick records in the 56
// days before it starts.
bool certificate_can_be_requested(const EmployeeRecord& employee, QDate start, QDate /*end*/,
                                  double days)
{
    if (days > 2) {
        return true;
    }
    int sick_records = 0;
    for (const LeaveRecord& record :
         list_leave(employee.id, start.addDays(-CERTIFICATE_LOOKBACK_DAYS), start.addDays(-1))) {
        // The window ends the day before, so leave beginning on `start` isn't counted. For a start
        // on 30 June it runs from 5 May to 29 June, and a record from 1 to 5 May still counts
        // because it touches the window.
        if (record.leave_type == LeaveType::Sick) {
            ++sick_records;
        }
    }
    return sick_records >= 2;
}

}  // namespace qm
