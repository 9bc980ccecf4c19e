#pragma once
// One employee's fingerprints: the record that they have been told how fingerprints are
// used and agree (or withdraw), enrolling fingers from the scanner attached to this PC,
// and the list of enrolled fingers with their removal. The dialog opens the scanner when
// it is built and lets it go when it closes; without a scanner, consent and removal still
// work and the employee clocks in by number and PIN.

#include "core/employees.h"
#include "core/fingerprint.h"
#include "core/scanner.h"
#include "gui/enrol_worker.h"
#include "gui/record_table.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPointer>

#include <chrono>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace qm::gui {

struct EnrolTimings {
    std::chrono::milliseconds scan_pause = EnrolWorker::SCAN_PAUSE;
    // How long closing waits for scans that are still running.
    std::chrono::milliseconds close_wait{SCAN_TIMEOUT_MS + 2000};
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
    void finish_failed(const QString& text);
    void finish(const QList<QByteArray>& samples);
    void remove();
    void cleanup();

    EmployeeRecord employee_;
    EnrolTimings timings_;
    std::shared_ptr<Scanner> scanner_;
    QPointer<EnrolWorker> worker_;  // the latest scans
    QLabel* status_ = nullptr;
    QCheckBox* consent_ = nullptr;
    QComboBox* finger_ = nullptr;
    QPushButton* enrol_btn_ = nullptr;
    QLabel* prompt_ = nullptr;
    RecordTable<FingerRecord>* table_ = nullptr;
};

}  // namespace qm::gui
