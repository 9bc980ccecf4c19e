#include "gui/fingerprints.h"

#include "base/errors.h"
#include "core/access.h"
#include "core/crash_guard.h"
#include "core/fingerprint_matching.h"
#include "gui/dialogs.h"
#include "gui/task.h"
#include "gui/theme.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <thread>
#include <utility>

namespace qm::gui {
namespace {

// The scanner, closed once nobody holds it any longer.
std::shared_ptr<Scanner> closed_when_let_go(std::shared_ptr<Scanner> scanner)
{
    if (!scanner) {
        return nullptr;
    }
    Scanner* device = scanner.get();
    return {device, [scanner = std::move(scanner)](Scanner*) { close_quietly(*scanner); }};
}

// The scans of one finger, each followed by `pause`; `scan_begins` is told the number, from
// 1, of each scan about to be taken. A scan that gives nothing, or a scanner that fails, is
// a ValueError with the sentence to show. Stops before the next scan once `stop` is
// requested, giving the samples taken so far.
QList<QByteArray> take_scans(Scanner& scanner, std::chrono::milliseconds pause,
                             std::stop_token stop, const std::function<void(int)>& scan_begins)
{
    QList<QByteArray> samples;
    for (int number = 1; number <= SCANS_PER_FINGER && !stop.stop_requested(); ++number) {
        scan_begins(number);
        std::optional<QByteArray> sample;
        try {
            sample = scanner.capture(SCAN_TIMEOUT_MS);
        } catch (...) {
            // The device's own message means nothing to the person at the screen.
            throw ValueError(QObject::tr("The scanner stopped responding. Check its cable and "
                                         "try again."));
        }
        if (!sample || sample->isEmpty()) {
            throw ValueError(QObject::tr("No finger was placed in time. Please try again."));
        }
        samples.append(*sample);
        std::this_thread::sleep_for(pause);
    }
    return samples;
}

}  // namespace

FingerprintDialog::FingerprintDialog(QWidget* parent, EmployeeRecord employee, EnrolTimings timings)
    : QDialog(parent), employee_(std::move(employee)), timings_(timings),
      scanner_(closed_when_let_go(detect_scanner()))
{
    const QString name = full_name(employee_);
    setWindowTitle(tr("Fingerprints: %1").arg(name));
    setMinimumWidth(480);

    status_ = new QLabel(scanner_ ? tr("Scanner connected: %1").arg(scanner_->name())
                                  : tr("No scanner found. This employee can still clock in with their "
                                       "number and PIN."));
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    status_->setStyleSheet(QStringLiteral("color: %1;").arg(MUTED));

    consent_ = new QCheckBox(tr("The employee has been told how fingerprints are used and agrees"));
    consent_->setChecked(has_consent(employee_.id));
    connect(consent_, &QCheckBox::clicked, this,
            guard([this](bool checked) { consent_changed(checked); }));

    finger_ = new QComboBox;
    // No label stands beside the list of fingers.
    finger_->setAccessibleName(tr("Finger"));
    for (const QString& finger : FINGERS) {
        finger_->addItem(finger);
    }

    enrol_btn_ = new QPushButton(tr("Scan finger"));
    enrol_btn_->setEnabled(scanner_ != nullptr);
    connect(enrol_btn_, &QPushButton::clicked, this, guard([this] { start(); }));

    prompt_ = new QLabel(tr("Each finger is scanned %1 times. Enrol %2 fingers in case one is hurt.")
                             .arg(SCANS_PER_FINGER)
                             .arg(MAX_FINGERS));
    prompt_->setObjectName(QStringLiteral("prompt"));
    prompt_->setWordWrap(true);

    using F = FingerRecord;
    table_ = new RecordTable<FingerRecord>(
        {
            {tr("Finger"), [](const F& f) { return f.finger; }},
            {tr("Scanner"), [](const F& f) { return f.scanner_name.value_or(QString()); }},
            {tr("Enrolled by"), [](const F& f) { return f.enrolled_by.value_or(QString()); }},
            {tr("When"), [](const F& f) { return f.enrolled_at; }},
        },
        [](const F& f) { return f.id; }, 0);

    auto* remove_button = secondary(new QPushButton(tr("Remove selected")));
    connect(remove_button, &QPushButton::clicked, this, guard([this] { remove(); }));
    auto* close_button = secondary(new QPushButton(tr("Close")));
    connect(close_button, &QPushButton::clicked, this, &QDialog::accept);

    auto* scan_row = new QHBoxLayout;
    scan_row->addWidget(finger_, 1);
    scan_row->addWidget(enrol_btn_);
    QHBoxLayout* buttons = button_row({remove_button, close_button});

    auto* layout = new QVBoxLayout(this);
    // Named as the window is: its heading holds the employee's name alone.
    table_->setAccessibleName(windowTitle());
    layout->addWidget(heading(new QLabel(name)));
    layout->addWidget(status_);
    layout->addWidget(consent_);
    layout->addLayout(scan_row);
    layout->addWidget(prompt_);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    fit_window(this);

    refresh();
}

FingerprintDialog::~FingerprintDialog()
{
    cleanup();
}

void FingerprintDialog::done(int result)
{
    cleanup();
    QDialog::done(result);
}

void FingerprintDialog::closeEvent(QCloseEvent* event)
{
    cleanup();
    QDialog::closeEvent(event);
}

void FingerprintDialog::refresh()
{
    table_->set_records(list_fingers(employee_.id), AfterReload::SelectNothing);
}

// Withdrawing the agreement also removes the enrolled fingers, so it asks first when
// there are any.
void FingerprintDialog::consent_changed(bool checked)
{
    if (!checked && !table_->records().empty()
        && !dialogs().ask_yes_no({this, tr("Remove fingerprints"),
                                  tr("This removes the employee's enrolled fingerprints. Continue?")})) {
        consent_->setChecked(true);
        return;
    }
    set_consent(employee_.id, checked, current_username());
    refresh();
}

void FingerprintDialog::start()
{
    if (!consent_->isChecked()) {
        warn(this, tr("Please record that the employee has been told and agrees first."));
        return;
    }
    enrol_btn_->setEnabled(false);
    scans_ = std::stop_source();
    run_then(
        *this,
        [this, scanner = scanner_, pause = timings_.scan_pause,
         stop = scans_.get_token()](const Tell& tell) {
            return take_scans(*scanner, pause, stop, [this, &tell](int scan) {
                tell([this, scan] {
                    prompt_->setText(tr("Scan %1 of %2: place the finger on the scanner.")
                                         .arg(scan)
                                         .arg(SCANS_PER_FINGER));
                });
            });
        },
        [this](Outcome<QList<QByteArray>> outcome) {
            if (!scanner_) {
                return;  // scans that end after the dialog has closed enrol nothing
            }
            enrol_btn_->setEnabled(true);
            QList<QByteArray> samples;
            try {
                samples = outcome.value();
            } catch (const ValueError& failed) {
                prompt_->setText(failed.message());
                return;
            }
            finish(samples);
        });
}

// The finger is the one chosen when the scans end, not when they began.
void FingerprintDialog::finish(const QList<QByteArray>& samples)
{
    try {
        enrol(*scanner_, employee_.id, finger_->currentText(),
              std::vector<QByteArray>(samples.begin(), samples.end()), current_username());
    } catch (const FingerprintError& refusal) {
        prompt_->setText(refusal.message());
        return;
    }
    prompt_->setText(tr("Enrolled. Ask them to test it on the terminal."));
    refresh();
}

void FingerprintDialog::remove()
{
    const std::optional<FingerRecord> finger =
        table_->selected_or_warn(this, tr("Please select a finger first."));
    if (!finger) {
        return;
    }
    delete_templates(employee_.id, current_username(), finger->id);
    refresh();
}

// Lets the scanner go once; later calls find it gone. Scans still under way stop after the
// capture under way and tell the dialog nothing; the scanner is closed once they have ended.
void FingerprintDialog::cleanup()
{
    scans_.request_stop();
    scanner_.reset();
}

}  // namespace qm::gui
