#include "gui/add_leave_dialog.h"

#include "base/local_time.h"
#include "core/access.h"
#include "core/crash_guard.h"
#include "core/leave.h"
#include "core/numbers.h"
#include "gui/actions.h"
#include "gui/date_boxes.h"
#include "gui/dialogs.h"
#include "gui/named.h"
#include "gui/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <utility>

namespace qm::gui {
namespace {

constexpr int MIN_WIDTH = 400;
// The room of the info line: its longest text, for sick leave, takes three lines.
constexpr int INFO_LINES = 3;

// The days of that leave type left on `day`; nothing for unpaid leave, which has no
// balance, or when the employee has no balances on that day.
std::optional<double> balance_of(const EmployeeRecord& employee,
                                 std::optional<LeaveType> leave_type, QDate day)
{
    const std::optional<LeaveBalances> left = balances(employee, day);
    if (!left || !leave_type) {
        return std::nullopt;
    }
    switch (*leave_type) {
    case LeaveType::Annual:
        return left->annual;
    case LeaveType::Sick:
        return left->sick;
    case LeaveType::Family:
        return left->family;
    case LeaveType::Unpaid:
        break;
    }
    return std::nullopt;
}

}  // namespace

AddLeaveDialog::AddLeaveDialog(QWidget* parent, EmployeeRecord employee)
    : QDialog(parent), employee_(std::move(employee)), kind_(named(new QComboBox, "kind")),
      start_(named(date_edit(local_today()), "start")),
      end_(named(date_edit(local_today()), "end")),
      days_(line_edit("days", QString(), tr("Blank = all working days"))),
      info_(named(new QLabel, "info")),
      certificate_(named(new QCheckBox(tr("Medical certificate or proof seen")), "certificate")),
      note_(line_edit("note", QString(), tr("Don't record medical details here")))
{
    setWindowTitle(tr("Capture leave"));
    setMinimumWidth(MIN_WIDTH);

    for (const auto& [code, label] : LEAVE_TYPES) {
        kind_->addItem(label, code);
    }
    // Connected once the items and dates are in, so that building the dialog updates nothing.
    for (QDateEdit* box : {start_, end_}) {
        connect(box, &QDateEdit::dateChanged, this, guard([this] { update_days(); }));
        // A text that is no date shows as one only once the user leaves it.
        connect(box, &QDateEdit::editingFinished, this, guard([this] { update_days(); }));
    }
    connect(kind_, &QComboBox::currentIndexChanged, this, guard([this] { update_days(); }));

    info_->setWordWrap(true);
    info_->setStyleSheet(QStringLiteral("color: %1;").arg(MUTED));
    // A room of its own, with the text at its top, so that the button below keeps still
    // as the text grows and shrinks.
    info_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info_->ensurePolished();
    const QString lines = QStringList(INFO_LINES, QStringLiteral("x")).join(u'\n');
    const QRect room = info_->fontMetrics().boundingRect(QRect(0, 0, MIN_WIDTH, MIN_WIDTH), 0, lines);
    info_->setMinimumHeight(room.height());
    auto* name = new QLabel(full_name(employee_));
    name->setTextFormat(Qt::PlainText);

    auto* form = new QFormLayout;
    form->addRow(tr("Employee:"), name);
    form->addRow(tr("Type:"), kind_);
    form->addRow(tr("First day:"), start_);
    form->addRow(tr("Last day:"), end_);
    form->addRow(tr("Days (0.5 for a half day):"), days_);
    form->addRow(QString(), certificate_);
    form->addRow(tr("Note:"), note_);

    auto* save_button = new QPushButton(tr("Save leave"));
    // Enter in a field, while a date is still being typed say, stores nothing.
    save_button->setAutoDefault(false);
    connect(save_button, &QPushButton::clicked, this, guard([this] { save(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(info_);
    layout->addWidget(save_button);
    update_days();
}

void AddLeaveDialog::update_days()
{
    for (const QDateEdit* box : {start_, end_}) {
        if (const std::optional<QString> problem = date_box_problem(box)) {
            info_->setText(*problem);
            return;
        }
    }
    const QDate first = to_date(start_);
    const QDate last = to_date(end_);
    if (first > last) {
        info_->setText(tr("The first day is after the last day."));
        return;
    }
    const int working = working_days(employee_, first, last);
    QString text = tr("%1 working day(s), leaving out weekends and public holidays.").arg(working);
    const std::optional<LeaveType> leave_type = read_leave_type(kind_->currentData().toString());
    if (const std::optional<double> left = balance_of(employee_, leave_type, last)) {
        text += tr(" Balance: %1 day(s).").arg(short_text(*left, NegativeZero::Shown));
    }
    // The working days of the range decide, not the days typed.
    if (leave_type == LeaveType::Sick
        && certificate_can_be_requested(employee_, first, last, working)) {
        text += tr(" You may ask for a medical certificate for this absence.");
    }
    info_->setText(text);
}

void AddLeaveDialog::save()
{
    const std::optional<Period> range = dates_or_warn(this, start_, end_);
    if (!range) {
        return;
    }
    const QDate first = range->start;
    const QDate last = range->end;
    const QString code = kind_->currentData().toString();
    const QString typed = days_->text().trimmed();
    std::optional<double> days;  // none: every working day of the range
    if (!typed.isEmpty()) {
        days = read_decimal(typed);
        if (!days) {
            warn(this, tr("Days must be a number."));
            return;
        }
    }
    // The question comes before the leave rules check the range, so a range that they will
    // refuse may bring it first.
    if (const std::optional<double> left = balance_of(employee_, read_leave_type(code), last)) {
        const double wanted = days.value_or(working_days(employee_, first, last));
        const QString question =
            tr("The balance is %1 day(s), but this is %2. Save it anyway?")
                .arg(short_text(*left, NegativeZero::Shown), short_text(wanted));
        if (wanted > *left && !dialogs().ask_yes_no({this, tr("Not enough leave"), question})) {
            return;
        }
    }
    if (attempt(this, [&] {
            add_leave(employee_, code, first, last, days, certificate_->isChecked(),
                      note_->text(), current_username());
        })) {
        accept();
    }
}

}  // namespace qm::gui
