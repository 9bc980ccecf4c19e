#pragma once
// A scripted fingerprint scanner and driver for tests. Samples are plain bytes: a merged
// template is the samples' common bytes (empty when they differ), and a sample scores
// 100 against a template equal to it and 0 otherwise, unless a test says otherwise.

#include "core/scanner.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

namespace qm::test {

class FakeScanner : public Scanner {
public:
    // One scripted capture: a sample, nothing (no finger in time) or a device failure.
    struct Capture {
        std::optional<QByteArray> sample;
        bool fails = false;
    };

    explicit FakeScanner(QString name = QStringLiteral("Fake scanner")) : name_(std::move(name)) {}

    QString name() const override { return name_; }
    double threshold() const override;
    std::optional<QByteArray> capture(int timeout_ms) override;
    QByteArray merge(const std::vector<QByteArray>& samples) override;
    double match(const QByteArray& sample, const QByteArray& fingerprint_template) override;
    void close() override;

    // Queues captures; with none queued a capture gives nothing at once.
    void script(std::vector<Capture> captures);
    // Makes captures wait until released (a finger that never comes, a hung device): those
    // from the `from`th call on, counting from 1.
    void hold_captures(bool hold, int from = 1);

    std::function<double(const QByteArray&, const QByteArray&)> score;  // replaces the default
    std::function<double()> next_threshold;                             // replaces 50
    std::atomic<int> match_calls{0};
    std::atomic<int> capture_calls{0};
    std::atomic<int> close_calls{0};
    std::vector<int> capture_timeouts;

private:
    QString name_;
    std::mutex mutex_;
    std::deque<Capture> captures_;
    std::atomic<bool> held_{false};
    std::atomic<int> held_from_{1};
};

class FakeDriver : public ScannerDriver {
public:
    explicit FakeDriver(std::shared_ptr<Scanner> scanner, bool fails = false)
        : scanner_(std::move(scanner)), fails_(fails) {}

    std::shared_ptr<Scanner> open() override;

    std::atomic<int> open_calls{0};

private:
    std::shared_ptr<Scanner> scanner_;
    bool fails_;
};

// Puts drivers in the driver list for the life of the object.
class ScopedDrivers {
public:
    explicit ScopedDrivers(std::vector<std::shared_ptr<ScannerDriver>> drivers);
    ~ScopedDrivers();
};

}  // namespace qm::test
