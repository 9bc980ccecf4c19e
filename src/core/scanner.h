#pragma once
// Fingerprint scanners, reached only through the drivers in DRIVERS. The list is empty
// until a scanner's SDK is added; without a driver no scanner is found and the terminal
// runs on employee numbers and PINs.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace qm {

// An open scanner. Samples and templates are the driver's own bytes; scores are
// comparable with `threshold` and with each other, higher meaning closer.
class Scanner {
public:
    virtual ~Scanner() = default;

    virtual QString name() const = 0;
    // The lowest score that counts as the same finger.
    virtual double threshold() const = 0;
    // One sample, or nothing when no finger came in time; throws when the device fails.
    virtual std::optional<QByteArray> capture(int timeout_ms) = 0;
    // One template from the samples; empty when the scans disagree.
    virtual QByteArray merge(const std::vector<QByteArray>& samples) = 0;
    virtual double match(const QByteArray& sample, const QByteArray& fingerprint_template) = 0;
    virtual void close() = 0;
};

class ScannerDriver {
public:
    virtual ~ScannerDriver() = default;
    // An open scanner, or nothing when no device is there.
    virtual std::shared_ptr<Scanner> open() = 0;
};

// The drivers, tried in order.
extern std::vector<std::shared_ptr<ScannerDriver>> DRIVERS;

// The first scanner that a driver opens, or nothing. A driver that fails is logged and
// skipped. The scanner is shared by the threads that capture with it and the window that
// matches and closes it, so every call on the one given is serialised on one lock.
std::shared_ptr<Scanner> detect_scanner();

// Closes the scanner, ignoring a failure: the device is let go either way.
void close_quietly(Scanner& scanner) noexcept;

}  // namespace qm
