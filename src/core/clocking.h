#pragma once
// Clock and break punches at the terminal, by employee number and PIN or for an employee
// already identified by a fingerprint. The direction of a punch follows from the
// employee's last clock record and the longest-shift setting; refusals are ClockErrors
// whose text is the sentence to show the employee.

#include "core/text_map.h"
#include "db/sqlite.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace qm {

inline constexpr int DOUBLE_TAP_SECONDS = 60;
inline constexpr char BAD_LOGIN[] = "Employee number or PIN is incorrect.";

// The break types and the words used for them in messages: LUNCH "lunch", TEA "tea".
extern const TextMap BREAK_NAMES;

// A break type's word with a capital first letter ("Lunch", "Tea").
QString break_label(const QString& break_type);

struct PunchResult {
    QString employee_name;  // first name, a blank, last name
    QString event_type;     // "IN", "OUT", "BREAK_START" or "BREAK_END"
    QDateTime event_time;   // the stored time, whole seconds
    QString note;
};

// A clock punch by typed number and PIN. `now` defaults to the computer's local time.
PunchResult punch(const std::optional<QString>& employee_no, const std::optional<QString>& pin,
                  const std::optional<QDateTime>& now = std::nullopt);

// A clock punch for an employee identified by fingerprint; no lock-out applies.
PunchResult punch_employee(qint64 employee_id, const std::optional<QDateTime>& now = std::nullopt);

// Starts a break of `break_type`, or ends it when that break is running.
PunchResult break_punch(const std::optional<QString>& employee_no,
                        const std::optional<QString>& pin, const QString& break_type,
                        const std::optional<QDateTime>& now = std::nullopt);

PunchResult break_employee(qint64 employee_id, const QString& break_type,
                           const std::optional<QDateTime>& now = std::nullopt);

// The employee's last clock record that is not voided: the latest time, then the highest id.
std::optional<db::Row> last_event(db::Connection& conn, qint64 employee_id);

// The employee's running break (not voided, no end), the latest start first.
std::optional<db::Row> open_break(db::Connection& conn, qint64 employee_id);

// The longest shift setting as milliseconds.
double max_shift_msecs();

}  // namespace qm
