/*
 * Gathers who is clocked in and which clock records need checking into one OverviewReading, then
 * puts it into the widgets. Two paths lead there: refresh() reads on the calling thread, while the
 * timer's reload_behind() reads through run_then and gets its result in a callback. Both end in
 * show_reading(). They share turns_, which refresh() and stop_refreshing() raise so that a
 * background reading begun earlier is dropped.
 */
#include "gui/overview.h"

#include "base/local_time.h"
#include "core/clock_records.h"
#include "core/crash_guard.h"
#include "core/employees.h"
#include "core/timesheet.h"
#include "gui/in_place.h"
#include "gui/tables.h"
#include "gui/task.h"
#include "gui/theme.h"

#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qm::gui {

// Everything the page shows, read from the database at one moment.
struct OverviewReading {
    std::vector<WhoIsInRow> people;
    qint64 total = 0;      // active employees
    QStringList problems;  // the lines to check, employee by employee, in name order
};

namespace {

// Day and month names are English whatever the system's language.
const QLocale ENGLISH(QLocale::English, QLocale::UnitedKingdom);

// The problem lines of the summaries, employee by employee.
QStringList problem_lines(const std::vector<Summary>& summaries)
{
    QStringList lines;
    for (const Summary& summary : summaries) {
        for (const Problem& problem : summary.exceptions) {
            lines << problem_line(problem.date, summary.employee.first_name,
                                  summary.employee.last_name, problem.text);
        }
    }
    return lines;
}

// What the page shows at `now`; its problems are those of `opening` where given. Reads
// nothing of the window's, so that it can run on a thread of its own.
OverviewReading read_overview(const QDateTime& now,
                              const std::optional<std::vector<Summary>>& opening = std::nullopt)
{
    // People, total and problems are all read for the one `now` passed in. Given `opening`
    // summaries spare the employee_summaries call, but the people and the total are still read.
    OverviewReading reading;
    reading.people = who_is_in(now);
    reading.total = count_active_employees();
    if (opening) {
        reading.problems = problem_lines(*opening);
    } else {
        const SummariesAsked asked = problems_asked(now);
        reading.problems = problem_lines(employee_summaries(asked.active_only, asked.period, now));
    }
    return reading;
}

}  // namespace

SummariesAsked problems_asked(const QDateTime& now)
{
    // On 9 November the period runs from 2 to 9 November. The `true` asks for active employees
    // only.
    const QDate end = now.date();
    return {{end.addDays(-PROBLEM_DAYS), end}, true};
}

QString clocked_in_text(const QDateTime& since)
{
    return ENGLISH.toString(since, QStringLiteral("ddd dd MMM HH:mm"));
}

QString problem_line(QDate date, const QString& first_name, const QString& last_name,
                     const QString& text)
{
    return ENGLISH.toString(date, QStringLiteral("dd MMM")) + QStringLiteral("  ") + first_name
           + u' ' + last_name + QStringLiteral(": ") + text;
}

QString problems_text(const QStringList& lines)
{
    if (lines.isEmpty()) {
        return OverviewPage::tr("Nothing to check.");
    }
    // Eleven lines give the first eight and "...and 3 more"; exactly eight give no closing line,
    // and mid() copes with a shorter list.
    QString text = lines.mid(0, PROBLEMS_SHOWN).join(u'\n');
    if (lines.size() > PROBLEMS_SHOWN) {
        text += u'\n' + OverviewPage::tr("...and %1 more").arg(lines.size() - PROBLEMS_SHOWN);
    }
    return text;
}

// The closing refresh() writes to the labels and the table through content_, so it has to stay
// after they are all built. The timer is already running by then, but its first timeout needs the
// event loop and so can't interrupt that first load.
OverviewPage::OverviewPage(std::optional<std::vector<Summary>> opening)
    : count_(heading(new QLabel, 22)),
      table_(make_table({tr("No"), tr("Name"), tr("Department"), tr("Clocked in"), tr("On break")}, 1)),
      problems_(new QLabel),
      timer_(new QTimer(this)),
      opening_(std::move(opening))
{
    count_->setObjectName(QStringLiteral("count"));
    cut_column(table_, 0, NUMBER_COLUMN_CHARACTERS);
    problems_->setObjectName(QStringLiteral("problems"));
    problems_->setWordWrap(true);

    auto* content = new QWidget;
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->addWidget(count_);
    content_layout->addWidget(table_, 1);
    content_layout->addWidget(heading(new QLabel(tr("To check (last %1 days)").arg(PROBLEM_DAYS)), 15));
    content_layout->addWidget(problems_);
    content_ = new InPlace(content);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(content_);

    connect(timer_, &QTimer::timeout, this, guard([this] { reload_behind(); }));
    timer_->start(OVERVIEW_REFRESH_MS);
    refresh();
}

void OverviewPage::refresh()
{
    // Raised before reading, so that a background reading begun earlier can't overwrite this newer
    // one when it arrives.
    ++turns_;
    const QDateTime now = local_now();
    OverviewReading reading;
    // `reading` is passed by reference while still empty; show_reading looks at it only after the
    // lambda has filled it.
    show_reading([&] { reading = read_overview(now, opening_); }, reading);
    // Later refreshes must read the problems afresh, so the opening summaries serve once, even
    // when that first load failed.
    opening_.reset();
}

void OverviewPage::reload_behind()
{
    if (reading_behind_) {
        return;  // the last reload is still reading
    }
    reading_behind_ = true;
    // The reading lambda captures only the time, not the page, so it touches no widget from the
    // other thread. The second lambda keeps the value turns_ had at the start, to compare when the
    // result arrives.
    run_then(
        *this, [now = local_now()] { return read_overview(now); },
        [this, turn = turns_](Outcome<OverviewReading> outcome) {
            // Cleared before the turn is compared: a dropped reading that left it set would block
            // every later reload.
            reading_behind_ = false;
            if (turn != turns_) {
                return;  // refreshed or stopped meanwhile
            }
            OverviewReading reading;
            // value() is called inside the read function so that, if it throws, load deals with it
            // just as it does with a failed read in refresh().
            show_reading([&] { reading = outcome.value(); }, reading);
        });
}

void OverviewPage::show_reading(const std::function<void()>& read, const OverviewReading& reading)
{
    // The widgets are changed only when load reports success; after a failure they keep their
    // earlier contents behind the message.
    if (content_->load(tr("Who is in and what needs checking could not be worked out."), read)) {
        count_->setText(tr("%1 of %2 employees clocked in").arg(reading.people.size()).arg(reading.total));
        // The table's accessible name repeats the count, so it has to be set after the new count.
        table_->setAccessibleName(count_->text());

        TableRows rows;
        for (const WhoIsInRow& person : reading.people) {
            rows.push_back({person.employee_no, person.name, person.department,
                            clocked_in_text(person.since), person.on_break});
        }
        fill_table(table_, rows);

        problems_->setText(problems_text(reading.problems));
        problems_->setStyleSheet(
            QStringLiteral("color: %1;").arg(reading.problems.isEmpty() ? MUTED : RED));
    }
    emit refreshed();
}

void OverviewPage::stop_refreshing()
{
    // This prevents further timeouts but does not end a reading already under way.
    timer_->stop();
    ++turns_;  // what a reload behind is reading is not shown
}

void OverviewPage::resume_refreshing()
{
    // Nothing is reloaded at once: the next reload comes a full interval later, and calling this
    // while the timer runs starts the interval again.
    timer_->start(OVERVIEW_REFRESH_MS);
}

}  // namespace qm::gui
