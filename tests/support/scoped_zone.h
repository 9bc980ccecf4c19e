#pragma once
// Puts the process in another time zone (an Olson name such as "Africa/Johannesburg") for
// the life of the object, then puts the previous one back.

#include "support/scoped_env.h"

#include <QByteArray>

#include <memory>

namespace qm::test {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray& zone);
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
    ~ScopedTimeZone();

private:
    std::unique_ptr<ScopedEnv> zone_;
};

}  // namespace qm::test
