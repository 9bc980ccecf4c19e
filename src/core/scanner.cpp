/*
 * Tries the drivers in DRIVERS in order and hands out the first scanner that one of them opens,
 * wrapped so that threads sharing it need no lock of their own. The wrapper forwards each call to
 * the device while it holds one mutex, and closing takes that same mutex.
 */
#include "core/scanner.h"

#include "base/log.h"

#include <mutex>

namespace qm {
namespace {

// Lets one scanner be used from several threads: one call at a time.
class SerialisedScanner final : public Scanner {
public:
    explicit SerialisedScanner(std::shared_ptr<Scanner> device) : device_(std::move(device)) {}

    QString name() const override
    {
        const std::lock_guard lock(mutex_);
        return device_->name();
    }

    double threshold() const override
    {
        const std::lock_guard lock(mutex_);
        return device_->threshold();
    }

    std::optional<QByteArray> capture(int timeout_ms) override
    {
        // The lock is held for the whole wait for a finger: with a timeout of 5000 ms, a match or
        // a close from another thread may wait about that long before it reaches the device.
        const std::lock_guard lock(mutex_);
        return device_->capture(timeout_ms);
    }

    QByteArray merge(const std::vector<QByteArray>& samples) override
    {
        const std::lock_guard lock(mutex_);
        return device_->merge(samples);
    }

    double match(const QByteArray& sample, const QByteArray& fingerprint_template) override
    {
        const std::lock_guard lock(mutex_);
        return device_->match(sample, fingerprint_template);
    }

    void close() override
    {
        const std::lock_guard lock(mutex_);
        device_->close();
    }

private:
    // Mutable because name and threshold are const and still have to lock it.
    mutable std::mutex mutex_;
    std::shared_ptr<Scanner> device_;
};

}  // namespace

std::vector<std::shared_ptr<ScannerDriver>> DRIVERS;

std::shared_ptr<Scanner> detect_scanner()
{
    for (const std::shared_ptr<ScannerDriver>& driver : DRIVERS) {
        try {
            // A driver without a device gives null, and the loop goes on to the next.
            if (std::shared_ptr<Scanner> scanner = driver->open()) {
                return std::make_shared<SerialisedScanner>(std::move(scanner));
            }
        } catch (...) {
            logger().error(QStringLiteral("Fingerprint scanner driver failed"),
                           std::current_exception());
        }
    }
    return nullptr;
}

void close_quietly(Scanner& scanner) noexcept
{
    try {
        scanner.close();
    } catch (...) {
        // A device that fails to close is given up all the same.
    }
}

}  // namespace qm
