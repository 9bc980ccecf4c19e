/*
 * Turns a punch at the terminal into rows of clock_events and break_events. The four public
 * functions first settle who is punching, by number and PIN or by an id already recognised, and
 * then hand over to record_punch or record_break. Those two open a transaction, read the time,
 * compare it with the employee's last clock record and breaks, and either throw a ClockError or
 * store the change and commit. The time must be read inside the transaction, since the order of
 * stored punches depends on it.
 */
#include "core/clocking.h"

#include "base/errors.h"
#include "base/local_time.h"
#include "core/clock_records.h"
#include "core/employees.h"
#include "core/longest_shift.h"
#include "core/pin_lockout.h"
#include "core/stored_code.h"
#include "db/database.h"
#include "db/secrets.h"

#include <utility>

namespace qm {
namespace {

// In milliseconds, to be compared with msecs_between: 60 seconds give 60000. The comparisons are
// strict, so a punch exactly 60 seconds after the last one is accepted.
constexpr qint64 DOUBLE_TAP_MSECS = DOUBLE_TAP_SECONDS * 1000;
const QString FINGERPRINT_METHOD = QStringLiteral("Fingerprint");
const QString NOT_RECOGNISED =
    QStringLiteral("Fingerprint not recognised. Please use your number and PIN.");
const QString CLOCK_BEHIND =
    QStringLiteral("This computer's clock is behind your last record. Please call a supervisor.");

// An active employee found by number, with the digest and salt that the typed PIN is
// checked against. Only the PIN check sees them: the employee records hold neither.
struct PinHolder {
    EmployeeRecord employee;
    QString pin_hash;
    QString pin_salt;
};

// The stored note of a punch: the method, or nothing for a number-and-PIN punch.
std::optional<QString> method_note(const QString& method)
{
    return method.isEmpty() ? std::nullopt : std::optional<QString>(method);
}

std::optional<EmployeeRecord> active_employee(db::Connection& conn, qint64 employee_id)
{
    // An unknown id and a deactivated employee both give nothing, so callers answer them alike.
    const std::optional<db::Row> row =
        conn.query_one("SELECT * FROM employees WHERE id = ? AND is_active = 1", {employee_id});
    return row ? std::optional<EmployeeRecord>(employee_from_row(*row)) : std::nullopt;
}

// The number as normal_employee_no gives it; a number stored in the decomposed form, as
// numbers were before they were stored composed, is found too, the composed one first.
std::optional<PinHolder> active_pin_holder(db::Connection& conn, const QString& number)
{
    // For a number with an accented letter this is a different text; for plain digits it equals
    // `number`, and the two placeholders simply match the same row.
    const QString decomposed = number.normalized(QString::NormalizationForm_D);
    // The comparison in ORDER BY is 1 for the composed form and 0 for the other, so descending
    // order puts the composed match first and LIMIT 1 keeps it.
    const std::optional<db::Row> row = conn.query_one(
        "SELECT * FROM employees WHERE employee_no IN (?, ?) AND is_active = 1 "
        "ORDER BY employee_no = ? DESC LIMIT 1",
        {number, decomposed, number});
    if (!row) {
        return std::nullopt;
    }
    return PinHolder{employee_from_row(*row), row->text("pin_hash"), row->text("pin_salt")};
}

// The number-and-PIN check shared by clock and break punches: empty fields, the lock-out,
// the active employee with that number, and the PIN.
EmployeeRecord identify_by_pin(db::Connection& conn, const std::optional<QString>& employee_no,
                               const std::optional<QString>& pin)
{
    const QString number = normal_employee_no(employee_no.value_or(QString()));
    const QString typed_pin = pin.value_or(QString());
    if (number.isEmpty() || typed_pin.isEmpty()) {
        throw ClockError(QStringLiteral("Please enter your employee number and PIN."));
    }
    // Failures are counted under the typed number, before it is known whether an employee has it,
    // so unknown numbers count as well.
    pin_lockout().check(number);
    const std::optional<PinHolder> holder = active_pin_holder(conn, number);
    bool matches = false;
    if (holder) {
        matches = db::check_secret(typed_pin, holder->pin_hash, holder->pin_salt, db::PIN_ROUNDS);
    } else {
        // No stored digest exists here, so `matches` stays false; the dummy check gets the same
        // PIN and number of rounds as a real one.
        db::spend_dummy_check(typed_pin, db::PIN_ROUNDS);
    }
    if (!matches) {
        // The failure must be recorded before the throw. An unknown number and a wrong PIN give
        // the same sentence.
        pin_lockout().record_failure(number);
        throw ClockError(QString::fromLatin1(BAD_LOGIN));
    }
    // Reached only when `matches` is true, which also means that `holder` has a value for the next
    // line.
    pin_lockout().clear(number);
    return holder->employee;
}

// Decides and stores a clock punch. The write lock is taken before the time is read and
// the last record looked at, so two punches at once are timed and decided in the order in
// which they are stored.
// Whether a break of the employee's since the stored time `since` starts or ends after
// `stamp`, so that a clock record at `stamp` would come before it.
bool break_after(db::Connection& conn, qint64 employee_id, const QDateTime& since,
                 const QString& stamp)
{
    // Stamps are compared as text. With a clock-in at 09:00 and a break from 12:00 to 12:30, a
    // stamp of 12:15 is refused because the end lies after it. A running break has a null
    // end_time, which compares as not true, so only its start counts.
    return conn
        .query_one("SELECT 1 AS later FROM break_events WHERE employee_id = ? AND voided = 0 "
                   "AND start_time >= ? AND (start_time > ? OR end_time > ?) LIMIT 1",
                   {employee_id, stamp_text(since), stamp, stamp})
        .has_value();
}

// No last record, or a clock-out, makes this punch a clock-in. After a clock-in the gap decides:
// with a longest shift of 12 hours, say, an In at 08:00 makes a punch up to and including 20:00 an
// Out, and a later one a new In.
PunchResult record_punch(db::Connection& conn, const EmployeeRecord& employee,
                         const PunchClock& clock, const QString& method)
{
    const QString name = full_name(employee);
    const qint64 employee_id = employee.id;
    db::Transaction transaction(conn);
    const QDateTime now = clock.read();
    const qint64 max_shift = max_shift_msecs(conn);
    ClockEventType event_type = ClockEventType::In;
    QString note;
    const QString stamp = stamp_text(now);
    const std::optional<ClockRecord> last = last_event(conn, employee_id);
    if (last) {
        const QDateTime last_time = time_of(last->event_time);
        const qint64 gap = msecs_between(last_time, now);
        // The first test catches a clock set back before the last clock record, the second one set
        // back before a break taken since then.
        if (gap < 0 || break_after(conn, employee_id, last_time, stamp)) {
            throw ClockError(CLOCK_BEHIND);
        }
        if (gap < DOUBLE_TAP_MSECS) {
            throw ClockError(QStringLiteral("%1, you already clocked %2 at %3.")
                                 .arg(name, event_type_text(last->event_type), hm_text(last_time)));
        }
        if (last->event_type == ClockEventType::In) {
            if (gap <= max_shift) {
                event_type = ClockEventType::Out;
            } else {
                // This goes back to the employee in the result only; the stored note is the
                // method. No clock-out is made up for the missed one.
                note = QStringLiteral("Your last clock-out was missed. Please tell your supervisor.");
            }
        }
    }
    // Clocking out ends a break still running, at the same stamp. Out is chosen only when `last`
    // has a value, so it can be read here. The start_time condition leaves open breaks from before
    // this clock-in untouched.
    if (event_type == ClockEventType::Out) {
        conn.execute("UPDATE break_events SET end_time = ? WHERE employee_id = ? AND voided = 0 "
                     "AND end_time IS NULL AND start_time >= ?",
                     {stamp, employee_id, stamp_text(time_of(last->event_time))});
    }
    conn.execute("INSERT INTO clock_events (employee_id, event_time, event_type, source, note) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {employee_id, stamp, event_type_text(event_type),
                  source_text(ClockSource::Terminal), method_note(method)});
    transaction.commit();
    return {name, event_type == ClockEventType::Out ? PunchEvent::Out : PunchEvent::In, now, note};
}

// Starts or ends a break, after the employee has been identified. As for a clock punch,
// the time is read once the write lock is held.
PunchResult record_break(db::Connection& conn, const EmployeeRecord& employee,
                         const QString& break_type, const PunchClock& clock, const QString& method)
{
    const BreakType type
        = chosen_code<ClockError>(read_break_type, break_type, "Please choose lunch or tea.");
    const QString name = full_name(employee);
    const QString word = break_word(type);
    const qint64 employee_id = employee.id;
    db::Transaction transaction(conn);
    const QDateTime now = clock.read();
    const qint64 max_shift = max_shift_msecs(conn);
    const std::optional<ClockRecord> last = last_event(conn, employee_id);
    // The 0 for a missing record is never judged, as the next test refuses that case first.
    const qint64 since_clock_in = last ? msecs_between(time_of(last->event_time), now) : 0;
    if (!last || last->event_type != ClockEventType::In || since_clock_in > max_shift) {
        throw ClockError(name + QStringLiteral(", please clock in first."));
    }
    // Tested after the refusal above, so a last record that is a clock-out asks for a clock-in
    // even when it lies in the future.
    if (since_clock_in < 0) {
        throw ClockError(CLOCK_BEHIND);
    }
    const QString stamp = stamp_text(now);
    // A running break is either ended by this punch or the punch is refused; a second one is never
    // started beside it. The type is compared before the double tap, so choosing the other break
    // names the one that is running.
    if (const std::optional<BreakRecord> running = open_break(conn, employee_id)) {
        const QDateTime started = time_of(running->start_time);
        const qint64 length = msecs_between(started, now);
        if (length < 0) {
            throw ClockError(CLOCK_BEHIND);
        }
        if (running->break_type != type) {
            throw ClockError(QStringLiteral("%1, you're on %2. Please end that first.")
                                 .arg(name, break_word(running->break_type)));
        }
        if (length < DOUBLE_TAP_MSECS) {
            throw ClockError(
                QStringLiteral("%1, you started %2 at %3.").arg(name, word, hm_text(started)));
        }
        conn.execute("UPDATE break_events SET end_time = ? WHERE id = ?", {stamp, running->id});
        transaction.commit();
        // Whole minutes, rounded down: 12 minutes 59 seconds is 779000 / 60000 = 12.
        return {name, PunchEvent::BreakEnd, now,
                QStringLiteral("Back from %1 after %2 minute(s)").arg(word).arg(length / 60000)};
    }
    // MAX gives one row even when no break has ended, with a null in it, hence the is_null test
    // below. Breaks of both types count.
    const std::optional<db::Row> ended = conn.query_one(
        "SELECT MAX(end_time) AS end_time FROM break_events "
        "WHERE employee_id = ? AND voided = 0 AND end_time IS NOT NULL",
        {employee_id});
    // An end later than `now` gives a negative gap, which is also under the limit and refused
    // here.
    if (ended && !ended->is_null("end_time")
        && msecs_between(read_stamp(ended->text("end_time")), now) < DOUBLE_TAP_MSECS) {
        throw ClockError(name + QStringLiteral(", you've just come back from a break."));
    }
    // The row gets no end_time, which marks the break as running until a second break punch or a
    // clock-out fills it in.
    conn.execute("INSERT INTO break_events (employee_id, break_type, start_time, source, note) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {employee_id, break_type_text(type), stamp, source_text(ClockSource::Terminal),
                  method_note(method)});
    transaction.commit();
    return {name, PunchEvent::BreakStart, now, QStringLiteral("Started ") + word};
}

}  // namespace

// The lambda keeps its own copy of the time, so repeated reads give the same value.
PunchClock::PunchClock(const QDateTime& when) : read_([when] { return when; }) {}

PunchClock::PunchClock(std::function<QDateTime()> read) : read_(std::move(read)) {}

QDateTime PunchClock::read() const
{
    // An empty function falls back to the local clock. Cutting here covers all three sources, so
    // gaps and stored stamps agree to the second.
    return cut_to_second(read_ ? read_() : local_now());
}

// The PIN is checked before record_punch opens its transaction, so the hashing rounds don't keep
// other punches waiting for the write lock.
PunchResult punch(const std::optional<QString>& employee_no, const std::optional<QString>& pin,
                  const PunchClock& now)
{
    db::Connection conn = db::get_connection();
    const EmployeeRecord employee = identify_by_pin(conn, employee_no, pin);
    return record_punch(conn, employee, now, QString());
}

// Takes the id as already identified: no PIN is asked for, but the employee must still be active.
PunchResult punch_employee(qint64 employee_id, const PunchClock& now)
{
    db::Connection conn = db::get_connection();
    const std::optional<EmployeeRecord> employee = active_employee(conn, employee_id);
    if (!employee) {
        throw ClockError(NOT_RECOGNISED);
    }
    return record_punch(conn, *employee, now, FINGERPRINT_METHOD);
}

// Number and PIN are judged before the break type, so a wrong PIN counts as a failure whatever
// break was chosen.
PunchResult break_punch(const std::optional<QString>& employee_no,
                        const std::optional<QString>& pin, const QString& break_type,
                        const PunchClock& now)
{
    db::Connection conn = db::get_connection();
    const EmployeeRecord employee = identify_by_pin(conn, employee_no, pin);
    return record_break(conn, employee, break_type, now, QString());
}

PunchResult break_employee(qint64 employee_id, const QString& break_type, const PunchClock& now)
{
    db::Connection conn = db::get_connection();
    const std::optional<EmployeeRecord> employee = active_employee(conn, employee_id);
    if (!employee) {
        throw ClockError(NOT_RECOGNISED);
    }
    return record_break(conn, *employee, break_type, now, FINGERPRINT_METHOD);
}

}  // namespace qm
