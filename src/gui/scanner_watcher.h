#pragma once
// The clocking terminal's scanner thread: it keeps looking for a fingerprint scanner and,
// while one is open, captures fingers, so that the terminal's window never waits on the
// device. It reports only through its queued signals; identification and punches happen
// on the window's thread with the scanner that `scanner()` gives.

#include "core/scanner.h"

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace qm::gui {

class ScannerWatcher : public QThread {
    Q_OBJECT

public:
    // One step of a pause, on the watcher's thread.
    using Sleep = std::function<void(std::chrono::milliseconds)>;

    static constexpr int CAPTURE_TIMEOUT_MS = 500;
    static constexpr std::chrono::seconds LOOK_PAUSE{5};      // between looks for a scanner
    static constexpr std::chrono::seconds SAMPLE_PAUSE{1};    // after a captured finger
    static constexpr std::chrono::milliseconds PAUSE_STEP{200};
    static constexpr std::chrono::milliseconds STOP_WAIT{3000};

    // `sleep` replaces the watcher's own wait for one pause step, which a stop request
    // cuts short; tests pass their own.
    explicit ScannerWatcher(QObject* parent = nullptr, Sleep sleep = nullptr);
    // Stops the loop and waits for it, however long that takes: a running thread is
    // never destroyed.
    ~ScannerWatcher() override;

    // The open scanner, or nothing. The caller shares it, so it stays valid however long
    // the caller uses it, even after the watcher has dropped or closed it (calls on a
    // closed scanner may then fail). Safe from any thread.
    std::shared_ptr<Scanner> scanner() const;

    // Asks the loop to end, without waiting. Safe from any thread.
    void request_stop();
    // Asks the loop to end and waits for it at most STOP_WAIT; a loop that is still in a
    // capture then ends on its own, closing its scanner.
    void stop();

signals:
    // The name of the scanner now in use, or the empty text when there is none.
    void connected(const QString& name);
    // One captured finger.
    void sample(const QByteArray& finger);

protected:
    void run() override;

private:
    void watch();
    void pause(std::chrono::milliseconds length);
    void wait_step(std::chrono::milliseconds step);
    bool stopping() const { return stop_; }
    void set_scanner(std::shared_ptr<Scanner> scanner);

    Sleep sleep_;
    std::atomic<bool> stop_{false};
    std::mutex stop_mutex_;
    std::condition_variable stop_requested_;
    mutable std::mutex scanner_mutex_;
    std::shared_ptr<Scanner> scanner_;
};

}  // namespace qm::gui
