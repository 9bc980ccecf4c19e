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

// The last day of one calendar month counted from `start`: the day before the same day of
// the next month, or the next month's last day where it has no such day, so that 29, 30
// and 31 January of 2027 all run to 28 February.
QDate month_end(QDate start)
{
    const QDate next = add_months(start, 1);  // the next month's last day where it is short
    return next.day() == start.day() ? next.addDays(-1) : next;
}

// The last day of one pay period of the frequency that begins on `start`.
QDate one_period_end(PayFrequency frequency, QDate start)
{
    switch (frequency) {
    case PayFrequency::Monthly:
        return month_end(start);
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
    if (run.end_date != one_period_end(run.frequency, run.start_date)) {
        const qint64 days = run.start_date.daysTo(run.end_date) + 1;
        cautions.push_back(QStringLiteral("This %1 run covers %2; its pay and PAYE are worked out "
                                          "as for one %3.")
                               .arg(frequency_label(run.frequency).toLower(),
                                    days == 1 ? QStringLiteral("1 day")
                                              : QStringLiteral("%1 days").arg(days),
                                    period_name(run.frequency)));
    }
    return cautions;
}

}  // namespace qm
