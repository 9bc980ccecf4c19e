/*
 * Saves a variable's state, changes it, and restores it on destruction, telling an unset variable
 * from an empty one.
 */
#include "support/scoped_env.h"

#include <QtGlobal>

namespace qm::test {

// Only the pointer is kept, so `name` must outlive the object, as a string literal does.
ScopedEnv::ScopedEnv(const char* name, const std::optional<QByteArray>& value) : name_(name)
{
    if (qEnvironmentVariableIsSet(name)) {
        previous_ = qgetenv(name);
    }
    if (value) {
        qputenv(name, *value);
    } else {
        qunsetenv(name);
    }
}

ScopedEnv::~ScopedEnv()
{
    if (previous_) {
        qputenv(name_, *previous_);
    } else {
        qunsetenv(name_);
    }
}

}  // namespace qm::test
