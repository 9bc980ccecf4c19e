/*
 * Changes TZ through a ScopedEnv and calls tzset() after each change, so that the C library takes
 * up the new zone.
 */
#include "support/scoped_zone.h"

#include <ctime>

namespace qm::test {

ScopedTimeZone::ScopedTimeZone(const QByteArray& zone)
    : zone_(std::make_unique<ScopedEnv>("TZ", zone))
{
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    zone_.reset();
    tzset();
}

}  // namespace qm::test
