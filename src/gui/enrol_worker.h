#pragma once
// Takes the scans of one finger off the screen's thread, so the window stays responsive.
// It only captures and waits; it reports through its queued signals and touches no
// widget and no database.

#include "core/scanner.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QThread>

#include <chrono>
#include <memory>

namespace qm::gui {

// How long one capture waits for a finger.
inline constexpr int SCAN_TIMEOUT_MS = 15000;

class EnrolWorker : public QThread {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds SCAN_PAUSE{800};  // after each scan

    // Shares the scanner with the dialog that starts the worker.
    explicit EnrolWorker(std::shared_ptr<Scanner> scanner, QObject* parent = nullptr,
                         std::chrono::milliseconds pause = SCAN_PAUSE);
    // Waits for a run that is still going: a running thread is never destroyed.
    ~EnrolWorker() override;

    // For a dialog that closes while the scans still run: the worker leaves its parent,
    // and once its run has ended it closes the scanner and deletes itself, so the scanner
    // is never closed under a capture. Main thread.
    void close_scanner_when_done();

signals:
    // The number, from 1, of the scan about to be taken.
    void progress(int scan);
    // The samples of all the scans, in capture order.
    void done(const QList<QByteArray>& samples);
    // The sentence to show instead.
    void failed(const QString& text);

protected:
    void run() override;

private:
    void scan();
    void on_ended();
    void release();

    std::shared_ptr<Scanner> scanner_;
    std::chrono::milliseconds pause_;
    bool ended_ = false;     // main thread: the run has ended
    bool released_ = false;  // main thread: the worker looks after itself
};

}  // namespace qm::gui
