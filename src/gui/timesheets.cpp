/*
 * Turns the employee summaries of a period into two linked tables and hands the listed ones to the
 * CSV and PDF writers. Loading fills the upper table and records the period it belongs to; a
 * change of selection there rebuilds the lower table from the selected summary alone, without
 * another reading of the database. Exports take the loaded records and their recorded period, not
 * what the date boxes say now, so the list and that period have to change together. The small
 * column makers at the top keep hours, leave and blank cells alike across both tables.
 */
#include "gui/timesheets.h"

#include "base/local_time.h"
#include "core/crash_guard.h"
#include "core/employees.h"
#include "core/numbers.h"
#include "documents/csv_exports.h"
#include "documents/timesheet_pdf.h"
#include "gui/date_range_bar.h"
#include "gui/dialogs.h"
#include "gui/export_flow.h"
#include "gui/in_place.h"
#include "gui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qm::gui {
namespace {

// Day names are English whatever the system's language.
const QLocale ENGLISH(QLocale::English, QLocale::UnitedKingdom);

constexpr int DETAIL_HEADING_SIZE = 14;

// "Wed 2026-11-04".
QString day_text(QDate date)
{
    return ENGLISH.toString(date, QStringLiteral("ddd yyyy-MM-dd"));
}

// "07:30-12:00, 12:45-16:30".
QString shifts_text(const std::vector<Shift>& shifts)
{
    // No shifts give an empty text; the separator stands only between shifts, so one shift reads
    // "07:30-12:00" with no trailing comma.
    QStringList texts;
    for (const Shift& shift : shifts) {
        texts << hm_text(shift.clock_in) + u'-' + hm_text(shift.clock_out);
    }
    return texts.join(QStringLiteral(", "));
}

// Takes a plain function pointer, so the lambdas passed in can't capture anything; the column's
// own lambda keeps a copy of the pointer and may outlive this call.
Column<Summary> hours_column(const QString& header, qint64 (*minutes)(const Summary&))
{
    return {header, [minutes](const Summary& summary) { return hours_text(minutes(summary)); }};
}

Column<Summary> leave_column(const QString& header, LeaveType type)
{
    return {header, [type](const Summary& summary) { return short_text(summary.leave.at(type)); }};
}

// `minutes` picks which field of DayHours the column shows. A line without a day, which is a
// problem, gets a blank cell, so it can't be mistaken for a day of zero hours.
template <typename Line>
Column<Line> day_column(const QString& header, qint64 DayHours::*minutes)
{
    return {header, [minutes](const Line& line) {
                return line.day ? hours_text((*line.day).*minutes) : QString();
            }};
}

}  // namespace

// On 2026-11-04 the period runs from 2026-11-01 to 2026-11-04; on the first of a month it is that
// single day.
SummariesAsked opening_timesheets(QDate today)
{
    return {{QDate(today.year(), today.month(), 1), today}, false};
}

TimesheetsPage::TimesheetsPage(std::optional<ReadSummaries> opening) : opening_(std::move(opening))
{
    // The boxes start on the period of `opening_` where there is one, so that the first refresh
    // finds the two equal and uses the summaries already read.
    dates_ = new DateRangeBar(opening_ ? opening_->period : opening_timesheets(local_today()).period,
                              tr("From"));
    using S = Summary;
    summary_ = new RecordTable<Summary>(
        {
            {tr("No"), [](const S& s) { return s.employee.employee_no; }},
            {tr("Name"), [](const S& s) { return full_name(s.employee); }},
            {tr("Days"), [](const S& s) { return QString::number(s.days.size()); }},
            hours_column(tr("Ordinary"), [](const S& s) { return s.ordinary; }),
            hours_column(tr("Overtime"), [](const S& s) { return s.overtime; }),
            hours_column(tr("Sunday"), [](const S& s) { return s.sunday; }),
            hours_column(tr("Holiday"), [](const S& s) { return s.holiday; }),
            hours_column(tr("Total"), [](const S& s) { return s.total(); }),
            leave_column(tr("Annual"), LeaveType::Annual),
            leave_column(tr("Sick"), LeaveType::Sick),
            leave_column(tr("Family"), LeaveType::Family),
            leave_column(tr("Unpaid"), LeaveType::Unpaid),
            {tr("To check"),
             [](const S& s) { return s.exceptions.empty() ? QString() : QString::number(s.exceptions.size()); },
             Qt::AlignLeft | Qt::AlignVCenter,
             [](const S& s) { return s.exceptions.empty() ? std::nullopt : std::optional(QColor(RED)); }},
        },
        [](const S& s) { return s.employee.id; }, 1);
    cut_column(summary_, 0, NUMBER_COLUMN_CHARACTERS);
    using L = DetailLine;
    detail_ = new RecordTable<DetailLine>(
        {
            {tr("Date"), [](const L& l) { return day_text(l.date); }},
            {tr("Clock in / out"), [](const L& l) { return l.day ? shifts_text(l.day->shifts) : QString(); }},
            day_column<L>(tr("Ordinary"), &DayHours::ordinary),
            day_column<L>(tr("Overtime"), &DayHours::overtime),
            day_column<L>(tr("Sunday"), &DayHours::sunday),
            day_column<L>(tr("Holiday"), &DayHours::holiday),
            day_column<L>(tr("Lunch/tea unpaid"), &DayHours::unpaid_break),
            day_column<L>(tr("Lunch/tea paid"), &DayHours::paid_break),
            {tr("Note"), [](const L& l) { return l.note; }},
        },
        [](const L& l) { return QVariantList{l.date, l.day.has_value(), l.note}; }, 8);

    summary_->setObjectName(QStringLiteral("summary"));
    detail_->setObjectName(QStringLiteral("detail"));

    auto* show_button = new QPushButton(tr("Show"));
    auto* csv_button = secondary(new QPushButton(tr("Export CSV")));
    auto* pdf_button = secondary(new QPushButton(tr("Export PDF")));
    auto* title = heading(new QLabel(tr("Timesheets")));
    summary_->setAccessibleName(title->text());
    auto* detail_title =
        heading(new QLabel(tr("Daily detail (select an employee above)")), DETAIL_HEADING_SIZE);
    detail_->setAccessibleName(detail_title->text());
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(dates_);
    for (QPushButton* button : {show_button, csv_button, pdf_button}) {
        top->addWidget(button);
    }

    summary_list_ = new InPlace(summary_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(summary_list_, 3);
    layout->addWidget(detail_title);
    layout->addWidget(detail_, 2);

    connect(show_button, &QPushButton::clicked, this, guard([this] { refresh(); }));
    connect(csv_button, &QPushButton::clicked, this, guard([this] { export_csv(); }));
    connect(pdf_button, &QPushButton::clicked, this, guard([this] { export_pdf(); }));
    connect(summary_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            guard([this] { show_detail(); }));
    // Comes last, since it uses the date boxes, both tables and the InPlace built above.
    refresh();
}

void TimesheetsPage::refresh()
{
    const std::optional<Period> asked = dates_->period_or_warn(this);
    if (!asked) {
        return;
    }
    // Every employee's summary, inactive ones included, from one reading of the database.
    // Only a complete list takes the place of the one shown, together with its period; when
    // the summaries can't be worked out, nothing is listed, so nothing can be saved.
    std::vector<Summary> listed;
    summary_list_->load(tr("The timesheets could not be worked out."), [&] {
        // The summaries read beforehand serve only their own period; for another one the database
        // is read.
        if (opening_ && opening_->period == *asked) {
            listed = std::move(opening_->summaries);
        } else {
            listed = employee_summaries(false, *asked);
        }
    });
    // Used once at most: a later Show for the same period reads the database again and so picks up
    // changes made since.
    opening_.reset();
    // An inactive employee with no days and no problems is dropped, though leave may be on record;
    // one problem is enough to stay listed. Active employees stay even with nothing to show.
    std::erase_if(listed, [](const Summary& summary) {
        return !summary.employee.is_active && summary.days.empty() && summary.exceptions.empty();
    });
    summary_->set_records(std::move(listed), AfterReload::SelectNothing);
    shown_ = *asked;
    // The list has just been loaded with nothing selected, so lines left here would belong to an
    // employee who is no longer chosen.
    detail_->set_records({});
}

// Runs at each change of selection in the summary table. With no row selected `lines` stays empty,
// which clears the detail.
void TimesheetsPage::show_detail()
{
    const std::optional<Summary> summary = summary_->selected();
    std::vector<DetailLine> lines;
    if (summary) {
        for (const DayHours& day : summary->days) {
            // On a worked day the note column carries the holiday's name; on a problem's line it
            // carries the problem's text.
            lines.push_back({day.day, day, day.holiday_name});
        }
        for (const Problem& problem : summary->exceptions) {
            lines.push_back({problem.date, std::nullopt, problem.text});
        }
        // By date; a day's hours come before that date's problems, which keep their order.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const DetailLine& a, const DetailLine& b) { return a.date < b.date; });
    }
    // Another employee's days, or none: no line of them has been chosen yet.
    detail_->set_records(std::move(lines), AfterReload::SelectNothing);
}

void TimesheetsPage::save_as(const QString& kind, const Writer& write)
{
    // What is saved is what the page lists, and the period it was worked out for; not while
    // a box shows no date, which the clerk may have meant to be the period saved.
    if (!dates_->dates_or_warn(this)) {
        return;
    }
    // Both are copies, so the rows and the period written still belong together if the page is
    // refreshed while the save is under way.
    const std::vector<Summary> summaries = summary_->records();
    const Period period = shown_;
    if (summaries.empty()) {
        warn(this, tr("There is nothing to export."));
        return;
    }
    // The lambda refers to this function's locals, so it must have run before save_as returns and
    // must not be kept for later.
    save_export(this, {tr("Save timesheet"), QStringLiteral("timesheet"), period, kind},
                [&](const QString& path) { write(summaries, period, path); });
}

void TimesheetsPage::export_csv()
{
    // The CSV writer takes no period; for this kind the period goes only to save_export, along
    // with the title and the name.
    save_as(QStringLiteral("csv"), [](const std::vector<Summary>& summaries, const Period&,
                                      const QString& path) { documents::export_csv(summaries, path); });
}

void TimesheetsPage::export_pdf()
{
    save_as(QStringLiteral("pdf"), [](const std::vector<Summary>& summaries, const Period& period,
                                      const QString& path) {
        // Here the period goes into the document too, and it is the one the summaries were worked
        // out for.
        documents::export_pdf(summaries, period, path);
    });
}

}  // namespace qm::gui
