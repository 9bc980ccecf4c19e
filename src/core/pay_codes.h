#pragma once
// The codes of the payroll that travel between functions as enum values: how often an
// employee is paid, how their pay is worked out and where a pay run stands. Each has one
// mapping to the text that the database stores and the screens pass, which stays as it
// always was.

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace qm {

enum class PayFrequency { Monthly, Fortnightly, Weekly };

struct FrequencyPeriods {
    PayFrequency frequency;
    const char* text;  // as stored in employees.pay_frequency and pay_runs.frequency
    int periods;       // pay periods in a tax year
};

// The pay frequencies in the order of the enum, with their texts and pay periods a tax
// year.
inline constexpr std::array<FrequencyPeriods, 3> PERIODS = {{
    {PayFrequency::Monthly, "MONTHLY", 12},
    {PayFrequency::Fortnightly, "FORTNIGHTLY", 26},
    {PayFrequency::Weekly, "WEEKLY", 52},
}};

// "MONTHLY", "FORTNIGHTLY" or "WEEKLY".
QString frequency_text(PayFrequency frequency);

// The frequency as people read it: "Monthly", "Fortnightly" or "Weekly".
QString frequency_label(PayFrequency frequency);

// The frequency of one of those three texts exactly, or nothing.
std::optional<PayFrequency> read_frequency(QStringView text);

// 12, 26 or 52.
int periods_a_year(PayFrequency frequency);

// An hourly wage, or a monthly salary.
enum class PayType { Hourly, Monthly };

// "HOURLY" or "MONTHLY", as stored in employees.pay_type.
QString pay_type_text(PayType type);

// The pay type of one of those two texts exactly, or nothing.
std::optional<PayType> read_pay_type(QStringView text);

// A draft run is priced afresh at every listing; a final one is frozen for good.
enum class RunStatus { Draft, Final };

// "DRAFT" or "FINAL", as stored in pay_runs.status.
QString run_status_text(RunStatus status);

// The status of one of those two texts exactly, or nothing.
std::optional<RunStatus> read_run_status(QStringView text);

}  // namespace qm
