#pragma once
// The dashboard's first page: who is clocked in now, and what in the clock records of
// today and the seven days before needs checking. It reloads itself every 30 seconds.

#include "core/timesheet.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QTableWidget;
class QTimer;

namespace qm::gui {

class InPlace;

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

    // Reloads everything the page shows from the database; what can't be read is told in
    // place of it all.
    void refresh();
    // Stops the page's own reloading, and starts it again; `refresh` works either way.
    void stop_refreshing();
    void resume_refreshing();

private:
    InPlace* content_ = nullptr;
    QLabel* count_;
    QTableWidget* table_;
    QLabel* problems_;
    QTimer* timer_;
    std::optional<std::vector<Summary>> opening_;  // what the first refresh lists
};

}  // namespace qm::gui
