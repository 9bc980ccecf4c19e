#pragma once
// One employee's fingerprints: the record that they have been told how fingerprints are
// used and agree (or withdraw), enrolling fingers from the scanner attached to this PC,
// and the list of enrolled fingers with their removal. The dialog opens the scanner when
// it is built and lets it go when it closes; without a scanner, consent and removal still
// work and the employee clocks in by number and PIN.
//
// The scans of a finger are taken off the window's thread (gui/task.h), which only
// captures and waits, touching no widget and no database; the enrolment itself runs on
// the window's thread once they have ended. Scans still under way when the dialog closes
// stop after the capture under way, tell nothing, and the scanner is closed once they have
// ended, never under a capture.

#include "core/employees.h"
#include "core/fingerprint.h"
#include "core/scanner.h"
#include "gui/record_table.h"

#include <QByteArray>
#include <QDialog>
#include <QList>

#include <chrono>
#include <memory>
#include <stop_token>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace qm::gui {

// How long one capture waits for a finger.
inline constexpr int SCAN_TIMEOUT_MS = 15000;

struct EnrolTimings {
    std::chrono::milliseconds scan_pause{800};  // after each scan
};

class FingerprintDialog : public QDialog {
    Q_OBJECT

public:
    // Only the employee's id and names are read. Tests pass shorter timings.
    FingerprintDialog(QWidget* parent, EmployeeRecord employee, EnrolTimings timings = {});
    ~FingerprintDialog() override;

    // Every way of closing the dialog comes here: the scanner is let go first.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    void consent_changed(bool checked);
    void start();
    void finish(const QList<QByteArray>& samples);
    void remove();
    void cleanup();

    EmployeeRecord employee_;
    EnrolTimings timings_;
    // Shared with the scans under way, and closed once neither holds it.
    std::shared_ptr<Scanner> scanner_;
    std::stop_source scans_;  // of the latest scans
    QLabel* status_ = nullptr;
    QCheckBox* consent_ = nullptr;
    QComboBox* finger_ = nullptr;
    QPushButton* enrol_btn_ = nullptr;
    QLabel* prompt_ = nullptr;
    RecordTable<FingerRecord>* table_ = nullptr;
};

}  // namespace qm::gui
