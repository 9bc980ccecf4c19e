/*
 * Turns a length in hours into whole milliseconds, the stored setting passing through the same
 * rounding as a length given directly.
 */
#include "core/longest_shift.h"

#include "core/settings.h"

#include <cmath>

namespace qm {
namespace {

constexpr double MSECS_AN_HOUR = 3600.0 * 1000.0;

}  // namespace

qint64 shift_msecs(double hours)
{
    return std::llround(hours * MSECS_AN_HOUR);
}

qint64 max_shift_msecs(db::Connection& conn)
{
    return shift_msecs(
        get_all(conn).number<double>(Setting::MaxShiftHours, SettingReader::Clocking));
}

}  // namespace qm
