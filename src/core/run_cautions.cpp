#include "core/run_cautions.h"

#include "base/local_time.h"
#include "core/leave.h"
#include "core/pay_codes.h"

namespace qm {
namespace {

constexpr int DAYS_A_WEEK = 7;

// One pay period of the frequency, as people name it.
QString period_name(PayFrequency frequency)
{
    switch (frequency) {
    case PayFrequency::Monthly:
        return QStringLiteral("month");
    case PayFrequency::Fortnightly:
        return QStringLiteral("fortnight");
    case PayFrequency::Weekly:
        break;
    }
    return QStringLiteral("week");
}

// The last day of one pay period of the frequency that begins on `start`.
QDate one_period_end(PayFrequency frequency, QDate start)
{
    switch (frequency) {
    case PayFrequency::Monthly:
        return add_months(start, 1).addDays(-1);
    case PayFrequency::Fortnightly:
        return start.addDays(2 * DAYS_A_WEEK - 1);
    case PayFrequency::Weekly:
        break;
    }
    return start.addDays(DAYS_A_WEEK - 1);
}

}  // namespace

std::vector<QString> run_cautions(const PayRun& run, QDate today)
{
    std::vector<QString> cautions;
    if (run.end_date > today) {
        cautions.push_back(QStringLiteral("The period ends on %1, after today: hours worked after "
                                          "today will not be in this run.")
                               .arg(iso_text(run.end_date)));
    }
    if (run.end_date > one_period_end(run.frequency, run.start_date)) {
        cautions.push_back(QStringLiteral("This %1 run covers %2 days; its pay and PAYE are worked "
                                          "out as for one %3.")
                               .arg(frequency_label(run.frequency).toLower())
                               .arg(run.start_date.daysTo(run.end_date) + 1)
                               .arg(period_name(run.frequency)));
    }
    return cautions;
}

}  // namespace qm
