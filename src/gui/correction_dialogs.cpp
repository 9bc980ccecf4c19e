/*
 * Builds the forms for a missed clock event and a missed break, and stores what they hold. Each
 * save() reads the type's code and the reason, then turns the boxes into whole minutes and calls
 * the clock records inside attempt. When that succeeds, the new id has been kept and the dialog is
 * accepted; otherwise it stays open for another try. The two dialogs share the helpers here for
 * their time boxes, type list and layout.
 */
#include "gui/correction_dialogs.h"

#include "base/local_time.h"
#include "core/access.h"
#include "core/clock_records.h"
#include "core/crash_guard.h"
#include "gui/actions.h"
#include "gui/date_boxes.h"
#include "gui/named.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace qm::gui {
namespace {

constexpr int MIN_WIDTH = 380;

// A box holding `value` to the minute. It has no bounds: a time in the future is refused
// only when saving.
QDateTimeEdit* date_time_box(const char* name, const QDateTime& value)
{
    return named(date_time_edit(value), name);
}

// The types as shown, each with the code that is stored; the first is chosen.
QComboBox* type_combo(const std::vector<std::pair<QString, QString>>& items)
{
    QComboBox* combo = named(new QComboBox, "kind");
    for (const auto& [label, code] : items) {
        // The label is translated text, so the code travels beside it as the item's data, which
        // save() reads back with currentData().
        combo->addItem(label, code);
    }
    return combo;
}

// The wall-clock date and time that the box shows, with the seconds dropped; refused while
// the box's text is no date and time.
QDateTime to_the_minute(const QDateTimeEdit* box)
{
    const QDateTime shown = to_date_time(box);
    // Rebuilt from the hour and minute alone, so 14:05:59 gives 14:05:00 and not 14:06:00.
    return wall_time(shown.date(), QTime(shown.time().hour(), shown.time().minute()));
}

QLabel* employee_label(const EmployeeRecord& employee)
{
    return new QLabel(full_name(employee));
}

// The dialog's form, and its one button below it.
void lay_out(QDialog* dialog, QFormLayout* form, QPushButton* button)
{
    // Made with the dialog as its parent, the layout hands the form's widgets and the button to
    // the dialog, which then owns them.
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(button);
}

}  // namespace

AddRecordDialog::AddRecordDialog(QWidget* parent, EmployeeRecord employee)
    : QDialog(parent), employee_(std::move(employee))
{
    setWindowTitle(tr("Add missed clock record"));
    setMinimumWidth(MIN_WIDTH);
    when_ = date_time_box("when", QDateTime::currentDateTime());
    kind_ = type_combo({{tr("Clock in"), event_type_text(ClockEventType::In)},
                        {tr("Clock out"), event_type_text(ClockEventType::Out)}});
    reason_ =
        line_edit("reason", QString(), tr("e.g. Forgot to clock out, confirmed by supervisor"));

    auto* form = new QFormLayout;
    form->addRow(tr("Employee:"), employee_label(employee_));
    form->addRow(tr("Date and time:"), when_);
    form->addRow(tr("Type:"), kind_);
    form->addRow(tr("Reason:"), reason_);
    auto* button = new QPushButton(tr("Add record"));
    connect(button, &QPushButton::clicked, this, guard([this] { save(); }));
    lay_out(this, form, button);
}

void AddRecordDialog::save()
{
    const QString type = kind_->currentData().toString();
    const QString reason = reason_->text();
    if (attempt(this, [&] {
            // Read inside attempt, so a box whose text is no date and time is refused in the same
            // way as a record that add_manual_event turns down.
            const QDateTime when = to_the_minute(when_);
            added_id_ = add_manual_event(employee_.id, when, type, reason, current_username());
        })) {
        accept();
    }
}

AddBreakDialog::AddBreakDialog(QWidget* parent, EmployeeRecord employee)
    : QDialog(parent), employee_(std::move(employee))
{
    setWindowTitle(tr("Add missed break"));
    setMinimumWidth(MIN_WIDTH);
    // Read once for both boxes: two readings could fall on either side of a minute and start the
    // boxes with different times.
    const QDateTime now = QDateTime::currentDateTime();
    kind_ = type_combo({{tr("Lunch"), break_type_text(BreakType::Lunch)},
                        {tr("Tea"), break_type_text(BreakType::Tea)}});
    start_ = date_time_box("start", now);
    end_ = date_time_box("end", now);
    reason_ =
        line_edit("reason", QString(), tr("e.g. Break not ended, confirmed by supervisor"));

    auto* form = new QFormLayout;
    form->addRow(tr("Employee:"), employee_label(employee_));
    form->addRow(tr("Type:"), kind_);
    form->addRow(tr("Started:"), start_);
    form->addRow(tr("Ended:"), end_);
    form->addRow(tr("Reason:"), reason_);
    auto* button = new QPushButton(tr("Add break"));
    connect(button, &QPushButton::clicked, this, guard([this] { save(); }));
    lay_out(this, form, button);
}

void AddBreakDialog::save()
{
    const QString type = kind_->currentData().toString();
    const QString reason = reason_->text();
    if (attempt(this, [&] {
            const QDateTime start = to_the_minute(start_);
            const QDateTime end = to_the_minute(end_);
            // Reached only when both times could be read. If this call throws, added_id_ keeps its
            // value and accept() is not reached.
            added_id_ = add_manual_break(employee_.id, type, start, end, reason, current_username());
        })) {
        accept();
    }
}

}  // namespace qm::gui
