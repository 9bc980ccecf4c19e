/*
 * Sets a handler on the root logger that copies each record into a list, which records() reads
 * back. Logging may happen on several threads, so a mutex guards the list.
 */
#include "support/log_capture.h"

#include <mutex>

namespace qm::test {

class LogCapture::Recorder final : public LogHandler {
public:
    void handle(const LogRecord& record) override
    {
        const std::lock_guard lock(mutex_);
        records_.push_back(record);
    }

    std::vector<LogRecord> records() const
    {
        // The copy is made under the lock, so a caller can go through it while more records
        // arrive.
        const std::lock_guard lock(mutex_);
        return records_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<LogRecord> records_;
};

LogCapture::LogCapture() : recorder_(std::make_shared<Recorder>())
{
    set_root_logging(LogLevel::Info, recorder_);
}

LogCapture::~LogCapture()
{
    set_root_logging(LogLevel::Warning, nullptr);
}

std::vector<LogRecord> LogCapture::records() const
{
    return recorder_->records();
}

}  // namespace qm::test
