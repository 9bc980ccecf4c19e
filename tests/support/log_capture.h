#pragma once
// Collects every record of INFO and worse that reaches the root logger, for the life of
// the object; afterwards the root is left without a handler again.

#include "base/log.h"

#include <memory>
#include <vector>

namespace qm::test {

class LogCapture {
public:
    LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture();

    std::vector<LogRecord> records() const;

private:
    class Recorder;
    std::shared_ptr<Recorder> recorder_;
};

}  // namespace qm::test
