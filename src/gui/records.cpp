#include "gui/records.h"

#include "base/local_time.h"
#include "core/access.h"
#include "core/clock_codes.h"
#include "core/crash_guard.h"
#include "gui/actions.h"
#include "gui/correction_dialogs.h"
#include "gui/date_range_bar.h"
#include "gui/dialogs.h"
#include "gui/in_place.h"
#include "gui/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace qm::gui {
namespace {

using Entry = RecordsPage::Entry;

constexpr int COMBO_MIN_WIDTH = 220;
// The period first shown ends today and starts this many days before.
constexpr int FIRST_PERIOD_DAYS = 7;
// A stored time "2026-11-04 07:58:03" shown to the minute, and the clock time within it.
constexpr qsizetype MINUTE_LENGTH = 16;
constexpr qsizetype CLOCK_FROM = 11;
constexpr qsizetype CLOCK_LENGTH = 5;

// Each word with a capital first letter and small letters after it: "MANUAL" gives "Manual".
QString title_case(const QString& text)
{
    QString titled = text.toLower();
    bool word_start = true;
    for (QChar& c : titled) {
        if (word_start && c.isLetter()) {
            c = c.toUpper();
        }
        word_start = !c.isLetter();
    }
    return titled;
}

const StoredTime& recorded_time(const ClockRecord& record)
{
    return record.event_time;
}

const StoredTime& recorded_time(const BreakRecord& record)
{
    return record.start_time;
}

QString type_text(const ClockRecord& record)
{
    return event_type_text(record.event_type);
}

// "Lunch to 13:30", whatever the day of its end, or "Tea to not ended".
QString type_text(const BreakRecord& record)
{
    const QString end = record.end_time
                            ? shown_time(*record.end_time).mid(CLOCK_FROM, CLOCK_LENGTH)
                            : RecordsPage::tr("not ended");
    return break_label(record.break_type) + RecordsPage::tr(" to ") + end;
}

void remove(const ClockRecord& record, const QString& reason)
{
    void_event(record.id, reason, current_username());
}

void remove(const BreakRecord& record, const QString& reason)
{
    void_break(record.id, reason, current_username());
}

// What clock records and breaks show alike.
template <typename Record>
QString source_text(const Record& record)
{
    const QString by = record.created_by.value_or(QString());
    return title_case(qm::source_text(record.source))
           + (by.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(by));
}

template <typename Record>
QString status_text(const Record& record)
{
    if (!record.voided) {
        return RecordsPage::tr("Counted");
    }
    return RecordsPage::tr("Removed by %1: %2")
        .arg(record.voided_by.value_or(QString()), record.void_reason.value_or(QString()));
}

// A column that shows either kind of record through `text`.
template <typename Text>
Column<Entry> column(const QString& header, Text text)
{
    return {header, [text](const Entry& entry) -> QString {
                return std::visit([&](const auto& record) { return QString(text(record)); }, entry);
            }};
}

// The time as stored, also one that does not read.
QString time_text(const Entry& entry)
{
    return std::visit([](const auto& record) { return shown_time(recorded_time(record)); }, entry);
}

QString combo_text(const EmployeeRecord& employee)
{
    return employee.employee_no + QStringLiteral("  ") + employee.first_name + u' '
           + employee.last_name;
}

}  // namespace

RecordsPage::RecordsPage()
    : employee_(new QComboBox),
      table_(new RecordTable<Entry>(
          {
              column(tr("Date and time"),
                     [](const auto& r) {
                         return shown_time(recorded_time(r)).left(MINUTE_LENGTH);
                     }),
              column(tr("Type"), [](const auto& r) { return type_text(r); }),
              column(tr("Source"), [](const auto& r) { return source_text(r); }),
              column(tr("Note"), [](const auto& r) { return r.note.value_or(QString()); }),
              column(tr("Status"), [](const auto& r) { return status_text(r); }),
          },
          [](const Entry& entry) {
              return std::visit(
                  [&](const auto& r) { return QVariantList{int(entry.index()), r.id}; }, entry);
          },
          3))
{
    const QDate today = local_today();
    dates_ = new DateRangeBar({today.addDays(-FIRST_PERIOD_DAYS), today});
    table_->setObjectName(QStringLiteral("records"));
    employee_->setObjectName(QStringLiteral("employee"));
    employee_->setMinimumWidth(COMBO_MIN_WIDTH);
    auto* show_button = new QPushButton(tr("Show"));
    auto* title = heading(new QLabel(tr("Clock records")));
    table_->setAccessibleName(title->text());
    // No label stands beside the list of employees.
    employee_->setAccessibleName(tr("Employee"));
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(employee_);
    top->addWidget(dates_);
    top->addWidget(show_button);

    auto* remove_button = secondary(new QPushButton(tr("Remove selected record")));
    auto* break_button = secondary(new QPushButton(tr("Add missed break")));
    auto* record_button = new QPushButton(tr("Add missed record"));

    list_ = new InPlace(table_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    layout->addLayout(button_row({remove_button, break_button, record_button}));

    // Changing a date loads nothing by itself; "Show" and another employee do.
    connect(show_button, &QPushButton::clicked, this, guard([this] { show_records(); }));
    connect(employee_, &QComboBox::currentIndexChanged, this, guard([this] { show_records(); }));
    connect(remove_button, &QPushButton::clicked, this, guard([this] { void_record(); }));
    connect(break_button, &QPushButton::clicked, this, guard([this] { add_break(); }));
    connect(record_button, &QPushButton::clicked, this, guard([this] { add(); }));
    refresh();
}

std::optional<EmployeeRecord> RecordsPage::chosen() const
{
    const QVariant employee = employee_->currentData();
    if (!employee.isValid()) {
        return std::nullopt;
    }
    return employee.value<EmployeeRecord>();
}

void RecordsPage::refresh()
{
    const std::optional<EmployeeRecord> was = chosen();
    std::vector<EmployeeRecord> employees;
    if (!list_->load(tr("The employees could not be listed."),
                     [&] { employees = list_employees(false); })) {
        table_->set_records({});
        return;
    }
    {
        // Refilling the combo loads nothing: the list is loaded once, below.
        const QSignalBlocker blocker(employee_);
        employee_->clear();
        for (const EmployeeRecord& employee : employees) {
            employee_->addItem(combo_text(employee), QVariant::fromValue(employee));
            if (was && employee.id == was->id) {
                employee_->setCurrentIndex(employee_->count() - 1);
            }
        }
    }
    show_records();
}

void RecordsPage::show_records()
{
    // Empty when the records can't be read, so that no hidden row stands for one.
    std::vector<Entry> entries;
    const std::optional<EmployeeRecord> employee = chosen();
    std::optional<Period> range;
    if (employee) {
        // While a box holds no date the list stays as it was.
        range = dates_->dates_or_warn(this);
        if (!range) {
            return;
        }
    }
    list_->load(tr("The clock records could not be listed."), [&] {
        if (!range) {
            return;
        }
        for (ClockRecord& record : list_events(employee->id, range->start, range->end)) {
            entries.emplace_back(std::move(record));
        }
        for (BreakRecord& record : list_breaks(employee->id, range->start, range->end)) {
            entries.emplace_back(std::move(record));
        }
    });
    // By the stored time, seconds included; at the same time clock records come first,
    // and records of one kind stay in the order of their ids.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return time_text(a) < time_text(b); });
    table_->set_records(std::move(entries), AfterReload::SelectNothing);
    const std::optional<qint64> shown = employee ? std::optional(employee->id) : std::nullopt;
    if (std::exchange(shown_employee_, shown) != shown) {
        table_->scrollToTop();
    }
}

template <typename Record>
void RecordsPage::scroll_to(qint64 id)
{
    const std::vector<Entry>& entries = table_->records();
    const auto found = std::find_if(entries.begin(), entries.end(), [id](const Entry& entry) {
        const auto* record = std::get_if<Record>(&entry);
        return record != nullptr && record->id == id;
    });
    if (found != entries.end()) {
        // The list lays its new rows out later, and scrolls no further than it has laid out.
        table_->doItemsLayout();
        table_->scrollTo(table_->model()->index(int(found - entries.begin()), 0));
    }
}

template <typename Dialog>
void RecordsPage::correct()
{
    const std::optional<EmployeeRecord> employee = chosen();
    if (!employee) {
        warn(this, tr("Please add an employee first."));
        return;
    }
    Dialog dialog(this, *employee);
    if (dialog.exec() == QDialog::Accepted) {
        show_records();
        scroll_to<typename Dialog::Record>(dialog.added_id());
    }
}

void RecordsPage::add()
{
    correct<AddRecordDialog>();
}

void RecordsPage::add_break()
{
    correct<AddBreakDialog>();
}

void RecordsPage::void_record()
{
    const std::optional<Entry> entry = table_->selected_or_warn(this, tr("Please select a record first."));
    if (!entry) {
        return;
    }
    const std::optional<QString> reason = dialogs().ask_text(
        {this, tr("Remove record"), tr("Why is this record being removed?"), QString()});
    if (!reason) {
        return;
    }
    // The reason goes on as typed: the clock records trim it and refuse a blank one.
    const bool removed = attempt(this, [&] {
        std::visit([&](const auto& record) { remove(record, *reason); }, *entry);
    });
    if (removed) {
        show_records();
    }
}

}  // namespace qm::gui
