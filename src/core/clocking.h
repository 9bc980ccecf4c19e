#pragma once
// Clock and break punches at the terminal, by employee number and PIN or for an employee
// already identified by a fingerprint. The direction of a punch follows from the
// employee's last clock record and the longest-shift setting; refusals are ClockErrors
// whose text is the sentence to show the employee.

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace qm {

inline constexpr int DOUBLE_TAP_SECONDS = 60;
inline constexpr char BAD_LOGIN[] = "Employee number or PIN is incorrect.";

// What a punch stored: a clock-in or clock-out, or the start or end of a break.
enum class PunchEvent { In, Out, BreakStart, BreakEnd };

struct PunchResult {
    QString employee_name;  // first name, a blank, last name
    PunchEvent event_type = PunchEvent::In;
    QDateTime event_time;   // the stored time, whole seconds
    QString note;
};

// Where a punch takes its time from: the computer's local clock, unless a fixed time is
// given (or a clock of the caller's own). A punch reads it only once it holds the
// database's write lock, so the stored times of punches that wait for one another follow
// the order in which they are stored. The fraction of a second is cut off.
class PunchClock {
public:
    PunchClock() = default;
    PunchClock(const QDateTime& when);  // a fixed time, taken as the wall-clock time it shows
    explicit PunchClock(std::function<QDateTime()> read);

    QDateTime read() const;

private:
    std::function<QDateTime()> read_;  // empty: the computer's local clock
};

// A clock punch by typed number and PIN.
PunchResult punch(const std::optional<QString>& employee_no, const std::optional<QString>& pin,
                  const PunchClock& now = {});

// A clock punch for an employee identified by fingerprint; no lock-out applies.
PunchResult punch_employee(qint64 employee_id, const PunchClock& now = {});

// Starts a break of `break_type` ("LUNCH" or "TEA"), or ends it when that break is running.
PunchResult break_punch(const std::optional<QString>& employee_no,
                        const std::optional<QString>& pin, const QString& break_type,
                        const PunchClock& now = {});

PunchResult break_employee(qint64 employee_id, const QString& break_type,
                           const PunchClock& now = {});

}  // namespace qm
