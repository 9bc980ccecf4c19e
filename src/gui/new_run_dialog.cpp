/*
 * Collects a pay frequency and three dates and turns them into a draft pay run. The constructor
 * fills the form for the month of `today`, and its button leads to create(), which passes the
 * form's values to create_run. The dialog is accepted only after run_id_ has been set, so a caller
 * that sees Accepted can read run_id().
 */
#include "gui/new_run_dialog.h"

#include "core/access.h"
#include "core/crash_guard.h"
#include "core/pay_codes.h"
#include "core/payroll.h"
#include "gui/actions.h"
#include "gui/date_boxes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::gui {
namespace {

constexpr int MIN_WIDTH = 340;

}  // namespace

NewRunDialog::NewRunDialog(QWidget* parent, QDate today) : QDialog(parent), frequency_(new QComboBox)
{
    setWindowTitle(tr("New pay run"));
    setMinimumWidth(MIN_WIDTH);

    // The label is what the user reads; the item data carries the frequency's text, which create()
    // reads back, so the wording of a label can change freely.
    for (const FrequencyPeriods& entry : PERIODS) {
        frequency_->addItem(frequency_label(entry.frequency), frequency_text(entry.frequency));
    }
    frequency_->setObjectName(QStringLiteral("frequency"));
    // For a `today` of 10 February 2024 these are 1 and 29 February: daysInMonth() allows for leap
    // years.
    const QDate first(today.year(), today.month(), 1);
    const QDate last(today.year(), today.month(), today.daysInMonth());
    start_ = date_edit(first);
    end_ = date_edit(last);
    pay_date_ = date_edit(last);
    start_->setObjectName(QStringLiteral("start"));
    end_->setObjectName(QStringLiteral("end"));
    pay_date_->setObjectName(QStringLiteral("pay_date"));

    auto* form = new QFormLayout;
    form->addRow(tr("Who is paid:"), frequency_);
    form->addRow(tr("Period from:"), start_);
    form->addRow(tr("Period to:"), end_);
    form->addRow(tr("Pay date:"), pay_date_);
    auto* create_button = new QPushButton(tr("Create draft"));
    connect(create_button, &QPushButton::clicked, this, guard([this] { create(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(create_button);
}

void NewRunDialog::create()
{
    const QString frequency = frequency_->currentData().toString();
    const std::optional<QString> actor = current_username();
    if (attempt(this, [&] {
            const PayFrequency chosen = chosen_frequency(frequency);
            run_id_ = create_run(chosen, to_date(start_), to_date(end_), to_date(pay_date_), actor);
        })) {
        accept();
    }
}

}  // namespace qm::gui
