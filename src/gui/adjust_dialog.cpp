/*
 * Shows the stored adjustments of one pay run line as editable text and passes the edited text to
 * adjust_line. Only the line's id is kept from the ListedLine, so saving works from that id and
 * the boxes alone.
 */
#include "gui/adjust_dialog.h"

#include "core/access.h"
#include "core/crash_guard.h"
#include "gui/actions.h"
#include "gui/named.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::gui {
namespace {

constexpr int MIN_WIDTH = 380;

}  // namespace

AdjustDialog::AdjustDialog(QWidget* parent, const ListedLine& line)
    : QDialog(parent), line_id_(line.line_id),
      allowance_(line_edit("allowance", line.allowance.text())),
      bonus_(line_edit("bonus", line.bonus.text())),
      other_(line_edit("other", line.other_deductions.text())),
      note_(line_edit("note", line.deduction_note, tr("e.g. Staff loan. Shows on the payslip")))
{
    // Both names go into a single arg call, so a first name that contains %2 is not itself
    // replaced.
    setWindowTitle(tr("Adjust %1 %2").arg(line.employee.first_name, line.employee.last_name));
    setMinimumWidth(MIN_WIDTH);

    auto* form = new QFormLayout;
    form->addRow(tr("Regular taxable allowance (R):"), allowance_);
    form->addRow(tr("Once-off bonus (R):"), bonus_);
    form->addRow(tr("Other deduction after tax (R):"), other_);
    form->addRow(tr("Deduction is for:"), note_);
    auto* save_button = new QPushButton(tr("Save"));
    connect(save_button, &QPushButton::clicked, this, guard([this] { save(); }));

    // The boxes and the button are made without a parent; installing the layout makes the dialog
    // their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(save_button);
}

void AdjustDialog::save()
{
    const QString allowance = allowance_->text();
    const QString bonus = bonus_->text();
    const QString other = other_->text();
    const QString note = note_->text();
    const std::optional<QString> actor = current_username();
    // Only a ValueError counts as a refusal here; any other error passes through attempt to the
    // guard around the click, and accept is skipped either way.
    if (attempt(this, [&] { adjust_line(line_id_, allowance, bonus, other, note, actor); })) {
        accept();
    }
}

}  // namespace qm::gui
