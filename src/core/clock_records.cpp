/*
 * Writes managers' corrections to clock_events and break_events and reads both tables back as
 * typed records. A correction checks its reason and its other input before it opens a connection,
 * then stores the change and its audit line in one transaction. Voiding marks a row and never
 * deletes it, so readers choose whether voided rows take part. The range listings share one query
 * builder, rows_in_range, and pass each row through a small converter, which refuses an unknown
 * code but keeps an unreadable time as it stands. The functions that take a connection let a
 * caller read several things from the same one, as who_is_in does under its snapshot.
 */
#include "core/clock_records.h"

#include "base/errors.h"
#include "base/local_time.h"
#include "core/employees.h"
#include "core/longest_shift.h"
#include "core/stored_code.h"
#include "db/database.h"

#include <string>

namespace qm {
namespace {

// A missing reason, an empty one and one of spaces only are refused alike. What comes back is
// trimmed, and that text goes into both the record and the audit line.
QString required_reason(const std::optional<QString>& reason)
{
    const QString text = reason.value_or(QString()).trimmed();
    if (text.isEmpty()) {
        throw ValueError(QStringLiteral("Please give a reason for the correction."));
    }
    return text;
}

// Compared as the wall-clock times they show, whatever zone `when` is tagged with.
void check_not_future(const QDateTime& when)
{
    // Only a strictly later time is refused, so a correction timed at this very moment passes.
    if (as_wall_time(when) > local_now()) {
        throw ValueError(QStringLiteral("A correction can't be in the future."));
    }
}

QString employee_detail(qint64 employee_id)
{
    return QStringLiteral("Employee %1: ").arg(employee_id);
}

// A text that read_event_type doesn't know raises a DataError here. A listing that meets one such
// row fails as a whole; it doesn't skip the row.
ClockEventType event_type_of(const db::Row& row)
{
    return stored_code(read_event_type, row.text("event_type"), "clock_events.event_type");
}

BreakType break_type_of(const db::Row& row)
{
    return stored_code(read_break_type, row.text("break_type"), "break_events.break_type");
}

ClockSource break_source_of(const db::Row& row)
{
    return stored_code(read_source, row.text("source"), "break_events.source");
}

// A break's end, none while it runs: a NULL or an empty text.
std::optional<StoredTime> break_end_of(const db::Row& row)
{
    const QString end = row.text("end_time");
    return end.isEmpty() ? std::nullopt : std::optional(stored_time(end));
}

ClockRecord clock_record(const db::Row& row)
{
    // The values fill ClockRecord by position, so they must follow the order of its fields.
    // Neighbours of the same type, such as id and employee_id, would swap without a word from the
    // compiler.
    return {row.integer("id"),
            row.integer("employee_id"),
            stored_time(row.text("event_time")),
            event_type_of(row),
            stored_code(read_source, row.text("source"), "clock_events.source"),
            row.optional_text("note"),
            row.optional_text("created_by"),
            stored_time(row.text("created_at")),
            row.integer("voided") != 0,
            row.optional_text("voided_by"),
            stored_time(row.text("voided_at")),
            row.optional_text("void_reason")};
}

// Reads just the columns that counted_events selects; a column added here has to be added to that
// query too.
CountedEvent counted_event(const db::Row& row)
{
    return {stored_time(row.text("event_time")), event_type_of(row), row.integer("voided") != 0};
}

// Carries no voided flag, because counted_breaks asks for the breaks that still count and no
// others.
CountedBreak counted_break(const db::Row& row)
{
    return {break_type_of(row), stored_time(row.text("start_time")), break_end_of(row),
            break_source_of(row)};
}

// Filled by position like clock_record, here in the order of BreakRecord's fields.
BreakRecord break_record(const db::Row& row)
{
    return {row.integer("id"),
            row.integer("employee_id"),
            break_type_of(row),
            stored_time(row.text("start_time")),
            break_end_of(row),
            break_source_of(row),
            row.optional_text("note"),
            row.optional_text("created_by"),
            row.integer("voided") != 0,
            row.optional_text("voided_by"),
            row.optional_text("void_reason")};
}

}  // namespace

void check_clock_row(const db::Row& row)
{
    // stored_time alone would keep a time in no stored form; time_of is what refuses it. The
    // results of these calls are dropped, since only their failure matters.
    time_of(stored_time(row.text("event_time")));
    event_type_of(row);
    stored_code(read_source, row.text("source"), "clock_events.source");
    // The hours count only the records stored as not voided, 0.
    check_flag(row, "clock_events", "voided");
}

void check_break_row(const db::Row& row)
{
    time_of(stored_time(row.text("start_time")));
    // An end stored empty, which the hours take as none, is in no stored form either.
    if (!row.is_null("end_time")) {
        // Reads the raw text and not break_end_of, which would turn an empty end into a running
        // break and so let it pass.
        read_stamp(row.text("end_time"));
    }
    break_type_of(row);
    break_source_of(row);
    check_flag(row, "break_events", "voided");
}

namespace {

// Lets the queries for a single row share the converters of the listings: no row gives nothing,
// and the record's type follows from the converter.
template <typename Record>
std::optional<Record> record_of(const std::optional<db::Row>& row,
                                Record (*convert)(const db::Row&))
{
    return row ? std::optional<Record>(convert(*row)) : std::nullopt;
}

// The `columns` of one employee's rows timed on a day from `start` to `end`, by their time
// text.
std::vector<db::Row> rows_in_range(db::Connection& conn, const char* columns, const char* table,
                                   const char* time_column, qint64 employee_id, QDate start,
                                   QDate end, bool include_voided)
{
    // The end is the day after `end`, left out, so that the whole last day counts: for 1 to 2
    // March the texts run from "2024-03-01" up to but not including "2024-03-03", and "2024-03-02
    // 23:59:59" is in. Comparing texts works because year, month and day come first. Table and
    // column names can't be bound as parameters, so they are joined in and must be literals of
    // this file. The id settles the order of equal times.
    const std::string sql = std::string("SELECT ") + columns + " FROM " + table
                            + " WHERE employee_id = ? AND "
                            + time_column + " >= ? AND " + time_column + " < ?"
                            + (include_voided ? "" : " AND voided = 0") + " ORDER BY "
                            + time_column + ", id";
    return conn.query(sql, {employee_id, iso_text(start), iso_text(end.addDays(1))});
}

// Keeps the order of the query. An exception from one row's conversion leaves the function, so no
// partial list is returned.
template <typename Record>
std::vector<Record> records_of(const std::vector<db::Row>& rows, Record (*convert)(const db::Row&))
{
    std::vector<Record> records;
    records.reserve(rows.size());
    for (const db::Row& row : rows) {
        records.push_back(convert(row));
    }
    return records;
}

// What voiding a clock record and a break have in common.
struct VoidTarget {
    // The table and column names are joined into SQL text, so they must come from literals and
    // never from input.
    const char* table;
    const char* type_column;
    const char* time_column;
    // Shown both for an id that doesn't exist and for a record voided before.
    const char* gone_message;
    // The name of the action in the audit log.
    const char* action;
    bool records_when;  // clock records keep when they were voided; breaks have no column for it
};

// Voids one row of either table; void_event and void_break differ only in the target they pass.
// The row is read first, since the audit line needs its employee, type and time as well as its
// voided flag.
void void_record(const VoidTarget& target, qint64 id, const std::optional<QString>& reason,
                 const std::optional<QString>& actor)
{
    const QString why = required_reason(reason);
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    // Read in the same transaction as the update below, so that the check and the change belong
    // together.
    const std::optional<db::Row> row =
        conn.query_one(std::string("SELECT * FROM ") + target.table + " WHERE id = ?", {id});
    // Refusing a row that is voided already also keeps the first voiding's actor and reason from
    // being overwritten.
    if (!row || row->integer("voided") != 0) {
        throw ValueError(QString::fromLatin1(target.gone_message));
    }
    // Type, time and source stay untouched, which is how terminal_clock_out_at can still find a
    // voided clock-out. The optional voided_at part has no placeholder, so the same three values
    // bind in both cases.
    conn.execute(std::string("UPDATE ") + target.table
                     + " SET voided = 1, voided_by = ?, void_reason = ?"
                     + (target.records_when ? ", voided_at = datetime('now','localtime')" : "")
                     + " WHERE id = ?",
                 {actor, why, id});
    // Uses the type and time texts as stored, so a row whose time can't be read can still be
    // voided. A line reads like "Employee 7: OUT 2024-03-01 17:30:00. Reason: ...".
    db::log_action(conn, actor, QString::fromLatin1(target.action),
                   employee_detail(row->integer("employee_id")) + row->text(target.type_column)
                       + u' ' + row->text(target.time_column) + QStringLiteral(". Reason: ") + why);
    transaction.commit();
}

}  // namespace

qint64 add_manual_event(qint64 employee_id, const QDateTime& when, const QString& event_type,
                        const std::optional<QString>& reason, const std::optional<QString>& actor)
{
    const QString why = required_reason(reason);
    // The text must match exactly: "IN" passes, "in" is refused with this message.
    const ClockEventType type
        = chosen_code<ValueError>(read_event_type, event_type, "Choose clock in or clock out.");
    check_not_future(when);
    // Cut and not rounded, so 10:15:30.900 is stored as 10:15:30 and a time that passed the check
    // above can't move into the future.
    const QString stamp = stamp_text(cut_to_second(when));
    const QString type_text = event_type_text(type);
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    // The reason is kept as the record's note, beside its copy in the audit line.
    conn.execute("INSERT INTO clock_events (employee_id, event_time, event_type, source, note, "
                 "created_by) VALUES (?, ?, ?, ?, ?, ?)",
                 {employee_id, stamp, type_text, source_text(ClockSource::Manual), why, actor});
    // Taken straight after the insert, because a later insert on this connection would replace it.
    const qint64 id = conn.last_insert_id();
    db::log_action(conn, actor, QStringLiteral("Clock record added"),
                   employee_detail(employee_id) + type_text + u' ' + stamp
                       + QStringLiteral(". Reason: ") + why);
    // Comes after both the record and its audit line, so that neither is stored without the other.
    transaction.commit();
    return id;
}

void void_event(qint64 event_id, const std::optional<QString>& reason,
                const std::optional<QString>& actor)
{
    void_record({"clock_events", "event_type", "event_time", "That record has already been removed.",
                 "Clock record voided", true},
                event_id, reason, actor);
}

qint64 add_manual_break(qint64 employee_id, const QString& break_type, const QDateTime& start,
                        const QDateTime& end, const std::optional<QString>& reason,
                        const std::optional<QString>& actor)
{
    const QString why = required_reason(reason);
    const BreakType type
        = chosen_code<ValueError>(read_break_type, break_type, "Choose lunch or tea.");
    // Compared as wall-clock times, like the check against the future. An end equal to the start
    // is refused too.
    if (as_wall_time(end) <= as_wall_time(start)) {
        throw ValueError(QStringLiteral("The break must end after it starts."));
    }
    // Checking the end is enough, as the start was just found to be earlier.
    check_not_future(end);
    const QString type_text = break_type_text(type);
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    // Stored with its end from the outset, so open_break never takes a manual break for a running
    // one.
    conn.execute("INSERT INTO break_events (employee_id, break_type, start_time, end_time, "
                 "source, note, created_by, voided) VALUES (?, ?, ?, ?, ?, ?, ?, 0)",
                 {employee_id, type_text, stamp_text(cut_to_second(start)),
                  stamp_text(cut_to_second(end)), source_text(ClockSource::Manual), why, actor});
    // Read before the audit line is written, as in add_manual_event.
    const qint64 id = conn.last_insert_id();
    db::log_action(conn, actor, QStringLiteral("Break added"),
                   employee_detail(employee_id) + type_text + u' '
                       + start.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                       + QStringLiteral(" to ") + hm_text(end) + QStringLiteral(". Reason: ") + why);
    transaction.commit();
    return id;
}

void void_break(qint64 break_id, const std::optional<QString>& reason,
                const std::optional<QString>& actor)
{
    void_record({"break_events", "break_type", "start_time", "That break has already been removed.",
                 "Break removed", false},
                break_id, reason, actor);
}

std::vector<ClockRecord> list_events(qint64 employee_id, QDate start, QDate end, bool include_voided)
{
    // A connection for this one listing; a caller that must see several listings in one state
    // passes its own to the other overload.
    db::Connection conn = db::get_connection();
    return list_events(conn, employee_id, start, end, include_voided);
}

std::vector<ClockRecord> list_events(db::Connection& conn, qint64 employee_id, QDate start,
                                     QDate end, bool include_voided)
{
    return records_of(rows_in_range(conn, "*", "clock_events", "event_time", employee_id, start,
                                    end, include_voided),
                      clock_record);
}

std::vector<BreakRecord> list_breaks(qint64 employee_id, QDate start, QDate end, bool include_voided)
{
    db::Connection conn = db::get_connection();
    return list_breaks(conn, employee_id, start, end, include_voided);
}

std::vector<BreakRecord> list_breaks(db::Connection& conn, qint64 employee_id, QDate start,
                                     QDate end, bool include_voided)
{
    return records_of(rows_in_range(conn, "*", "break_events", "start_time", employee_id, start,
                                    end, include_voided),
                      break_record);
}

std::vector<CountedEvent> counted_events(db::Connection& conn, qint64 employee_id, QDate start,
                                         QDate end)
{
    // Voided rows are asked for and marked by the flag, since a voided clock-out can still matter
    // to the breaks it ended.
    return records_of(rows_in_range(conn, "event_time, event_type, voided", "clock_events",
                                    "event_time", employee_id, start, end, true),
                      counted_event);
}

std::vector<CountedBreak> counted_breaks(db::Connection& conn, qint64 employee_id, QDate start,
                                         QDate end)
{
    return records_of(rows_in_range(conn, "break_type, start_time, end_time, source",
                                    "break_events", "start_time", employee_id, start, end, false),
                      counted_break);
}

bool terminal_clock_out_at(db::Connection& conn, qint64 employee_id, const QDateTime& when)
{
    // The time is compared as text, to the second, so a record is found only when it is stored in
    // the form that stamp_text writes. The query has no condition on voided, on purpose.
    return conn
        .query_one("SELECT 1 FROM clock_events WHERE employee_id = ? AND event_time = ? "
                   "AND event_type = ? AND source = ? LIMIT 1",
                   {employee_id, stamp_text(when), event_type_text(ClockEventType::Out),
                    source_text(ClockSource::Terminal)})
        .has_value();
}

std::optional<ClockRecord> last_event(db::Connection& conn, qint64 employee_id)
{
    // The id decides between records of the same second: with an IN and an OUT both at 09:00:00,
    // the one stored later under the higher id is the last.
    return record_of(conn.query_one("SELECT * FROM clock_events WHERE employee_id = ? AND "
                                    "voided = 0 ORDER BY event_time DESC, id DESC LIMIT 1",
                                    {employee_id}),
                     clock_record);
}

std::optional<BreakRecord> open_break(db::Connection& conn, qint64 employee_id)
{
    return record_of(conn.query_one("SELECT * FROM break_events WHERE employee_id = ? AND "
                                    "voided = 0 AND end_time IS NULL "
                                    "ORDER BY start_time DESC, id DESC LIMIT 1",
                                    {employee_id}),
                     break_record);
}

std::vector<WhoIsInRow> who_is_in(const std::optional<QDateTime>& now)
{
    // Brought to wall-clock time once, so that every employee is measured against the same moment.
    const QDateTime moment = as_wall_time(now.value_or(local_now()));
    db::Connection conn = db::get_connection();
    // Every employee's last record from the same moment of the database.
    const db::Transaction snapshot(conn, db::Transaction::Mode::Deferred);
    // Read inside the snapshot and once for all employees. The transaction is never committed, as
    // nothing here writes.
    const qint64 max_shift = max_shift_msecs(conn);
    std::vector<WhoIsInRow> rows;
    for (const EmployeeRecord& employee : list_employees(conn, true)) {
        const qint64 employee_id = employee.id;
        const std::optional<ClockRecord> last = last_event(conn, employee_id);
        // No record at all, or a clock-out as the last one, means the employee is not in.
        if (!last || last->event_type != ClockEventType::In) {
            continue;
        }
        // A time kept in no stored form is refused here, which ends the whole listing with an
        // error.
        const QDateTime since = time_of(last->event_time);
        // A clock-in older than the longest shift is taken for a missed clock-out. With a limit of
        // 12 hours, a clock-in at 08:00 is still listed at exactly 20:00 and dropped after that.
        if (msecs_between(since, moment) > max_shift) {
            continue;
        }
        // Looked up only for those who are in, which spares the query for everyone else.
        const std::optional<BreakRecord> running = open_break(conn, employee_id);
        rows.push_back({employee.employee_no, full_name(employee), employee.department, since,
                        running ? break_label(running->break_type) : QString()});
    }
    return rows;
}

}  // namespace qm
