#pragma once
// The dashboard's first page: who is clocked in now, and what in the clock records of
// today and the seven days before needs checking. It reloads itself every 30 seconds, off
// the window's thread, so that whoever leaves it open can go on typing and clicking while it
// reads.

#include "core/timesheet.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QTableWidget;
class QTimer;

namespace qm::gui {

class InPlace;
struct OverviewReading;

inline constexpr int OVERVIEW_REFRESH_MS = 30000;
// The problems listed are those from this many days before today up to today.
inline constexpr int PROBLEM_DAYS = 7;
// The most problem lines shown; the rest are counted.
inline constexpr int PROBLEMS_SHOWN = 8;

// A clock-in time as the list shows it: "Mon 02 Nov 07:58".
QString clocked_in_text(const QDateTime& since);

// "04 Nov  Thandi Mokoena: Missing clock-out after 07:58".
QString problem_line(QDate date, const QString& first_name, const QString& last_name,
                     const QString& text);

// The problems label's text: the first lines and a count of the rest, or "Nothing to check.".
QString problems_text(const QStringList& lines);

// The summaries whose problems the page lists at `now`: every active employee's from
// PROBLEM_DAYS days before `now`'s date up to that date.
SummariesAsked problems_asked(const QDateTime& now);

class OverviewPage : public QWidget {
    Q_OBJECT

public:
    // Builds the page, starts its reloading and loads it once; its first problems are those
    // of `opening` where given (problems_asked's summaries, read with other pages' hours).
    explicit OverviewPage(std::optional<std::vector<Summary>> opening = std::nullopt);
    // Waits for a reload still reading, which ends on its own.

    // Reloads everything the page shows from the database at once, on the window's thread;
    // what can't be read is told in place of it all.
    void refresh();
    // Stops the page's own reloading, and starts it again; `refresh` works either way.
    void stop_refreshing();
    void resume_refreshing();

signals:
    // The page shows what a reload read, or why it could not.
    void refreshed();

private:
    // The page's own reload: reads on a thread of its own and shows what it read once it
    // has read it, unless a refresh or a stop came meanwhile. None starts while one is still
    // reading.
    void reload_behind();
    // Shows `reading` once `read` has filled it, or in its place why `read` failed.
    void show_reading(const std::function<void()>& read, const OverviewReading& reading);

    InPlace* content_ = nullptr;
    QLabel* count_;
    QTableWidget* table_;
    QLabel* problems_;
    QTimer* timer_;
    bool reading_behind_ = false;  // a reload reads on a thread of its own
    // Counts the refreshes and the stops: a reload behind that began before the last one
    // is not shown.
    quint64 turns_ = 0;
    std::optional<std::vector<Summary>> opening_;  // what the first refresh lists
};

}  // namespace qm::gui
