#pragma once
// Sets or removes an environment variable for the life of the object, then puts the
// previous state back.

#include <QByteArray>

#include <optional>

namespace qm::test {

class ScopedEnv {
public:
    // Sets `name` to `value`, or removes it when `value` is nothing.
    ScopedEnv(const char* name, const std::optional<QByteArray>& value);
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv();

private:
    const char* name_;
    std::optional<QByteArray> previous_;
};

}  // namespace qm::test
