/*
 * Runs a loop on its own thread that looks for a scanner, captures from it and emits what it
 * finds, until a stop is requested. Each pass either finds no scanner and pauses, or captures once
 * with the one it holds. Other threads share that scanner through `scanner_`, under its own mutex,
 * while the stop flag is paired with a condition variable so that a request wakes the built-in
 * wait early.
 */
#include "gui/scanner_watcher.h"

#include "core/crash_guard.h"

#include <optional>

namespace qm::gui {

ScannerWatcher::ScannerWatcher(QObject* parent, Sleep sleep)
    : QThread(parent), sleep_(std::move(sleep))
{
    if (!sleep_) {
        sleep_ = [this](std::chrono::milliseconds step) { wait_step(step); };
    }
}

ScannerWatcher::~ScannerWatcher()
{
    request_stop();
    wait();
}

std::shared_ptr<Scanner> ScannerWatcher::scanner() const
{
    const std::lock_guard lock(scanner_mutex_);
    return scanner_;
}

void ScannerWatcher::set_scanner(std::shared_ptr<Scanner> scanner)
{
    const std::lock_guard lock(scanner_mutex_);
    scanner_ = std::move(scanner);
}

void ScannerWatcher::request_stop()
{
    {
        // Set under the mutex although it is atomic: otherwise it could change between wait_step's
        // check and its sleep, and the wake-up would be missed until the step ran out.
        const std::lock_guard lock(stop_mutex_);
        stop_ = true;
    }
    stop_requested_.notify_all();
}

void ScannerWatcher::stop()
{
    request_stop();
    wait(QDeadlineTimer(STOP_WAIT));
}

void ScannerWatcher::run()
{
    guarded([this] { watch(); });
}

void ScannerWatcher::watch()
{
    // The name last sent with `connected`; nothing at first, so the first look always
    // tells the window what it found.
    std::optional<QString> last_sent;
    while (!stopping()) {
        std::shared_ptr<Scanner> current = scanner();
        if (!current) {
            current = detect_scanner();
            set_scanner(current);
            const QString name = current ? current->name() : QString();
            if (last_sent != name) {
                last_sent = name;
                emit connected(name);
            }
            if (!current) {
                pause(LOOK_PAUSE);
                continue;
            }
        }
        std::optional<QByteArray> finger;
        try {
            finger = current->capture(CAPTURE_TIMEOUT_MS);
        } catch (...) {
            // A device that fails is taken as lost: let it go and look again at once.
            close_quietly(*current);
            set_scanner(nullptr);
            // Records the loss as already sent: if the next look finds nothing, its empty name
            // equals this one and is not emitted twice.
            last_sent = QString();
            emit connected(QString());
            continue;
        }
        if (finger && !finger->isEmpty()) {
            emit sample(*finger);
            pause(SAMPLE_PAUSE);
        }
    }
    if (const std::shared_ptr<Scanner> current = scanner()) {
        close_quietly(*current);
    }
}

void ScannerWatcher::pause(std::chrono::milliseconds length)
{
    // Counts whole steps: 5 s gives 25 steps of 200 ms, and 1 s gives 5.
    for (auto steps = length / PAUSE_STEP; steps > 0; --steps) {
        if (stopping()) {
            return;
        }
        sleep_(PAUSE_STEP);
    }
}

void ScannerWatcher::wait_step(std::chrono::milliseconds step)
{
    std::unique_lock lock(stop_mutex_);
    stop_requested_.wait_for(lock, step, [this] { return stopping(); });
}

}  // namespace qm::gui
