/*
 * Captures one finger's scans on a separate thread and lets the scanner be closed only when they
 * are over. The run's end and the dialog's closing can come in either order; each sets its flag,
 * and whichever comes second calls release().
 */
#include "gui/enrol_worker.h"

#include "core/crash_guard.h"
#include "core/fingerprint.h"

#include <optional>
#include <thread>

namespace qm::gui {

EnrolWorker::EnrolWorker(std::shared_ptr<Scanner> scanner, QObject* parent,
                         std::chrono::milliseconds pause)
    : QThread(parent), scanner_(std::move(scanner)), pause_(pause)
{
    // Queued, so on_ended() runs in the thread the worker object belongs to, not the scanning one,
    // and the two flags need no lock.
    connect(this, &QThread::finished, this, &EnrolWorker::on_ended, Qt::QueuedConnection);
}

EnrolWorker::~EnrolWorker()
{
    wait();
}

void EnrolWorker::close_scanner_when_done()
{
    released_ = true;
    // Without this the closing dialog would destroy its child, whose destructor waits for the run
    // and would freeze the screen.
    setParent(nullptr);
    if (ended_) {
        release();
    }
}

void EnrolWorker::on_ended()
{
    ended_ = true;
    if (released_) {
        release();
    }
}

void EnrolWorker::release()
{
    close_quietly(*scanner_);
    deleteLater();
}

void EnrolWorker::run()
{
    guarded([this] { scan(); });
}

// Once started, the scans end only by one of the three signals.
void EnrolWorker::scan()
{
    QList<QByteArray> samples;
    try {
        for (int number = 1; number <= SCANS_PER_FINGER; ++number) {
            emit progress(number);
            const std::optional<QByteArray> sample = scanner_->capture(SCAN_TIMEOUT_MS);
            if (!sample || sample->isEmpty()) {
                emit failed(tr("No finger was placed in time. Please try again."));
                // Samples taken so far are dropped; a new attempt starts from the first scan.
                return;
            }
            samples.append(*sample);
            std::this_thread::sleep_for(pause_);
        }
        emit done(samples);
    } catch (...) {
        // The device's own message means nothing to the person at the screen.
        emit failed(tr("The scanner stopped responding. Check its cable and try again."));
    }
}

}  // namespace qm::gui
