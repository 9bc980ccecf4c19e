#pragma once
// The day's automatic copy while the program runs (core/backup.h, auto_backup): made off the
// window's thread at the start, and again when a new day has begun in a program left
// running, with its check, its pruning and its notice of damage through the damage watch.
// It runs as the Backups tabs' own copies do (gui/backup_work.h), which show it meanwhile;
// the day's check of the live database stops when the program ends.

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace qm::gui {

class DailyCopy : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // How often a running program looks whether a new day has begun.
    static constexpr int LOOK_EVERY_MS = 60 * 1000;

    // Starts looking; `now` gives the local wall-clock time.
    explicit DailyCopy(Clock now);

    // Makes the day's copy, or checks the database when today's is made, unless this day's
    // was done or is under way; while another copy or a restore runs, it waits for the next
    // look.
    void check_day();
    // This day's copy was made already, by the start itself.
    void made_today();
    // Looks no more: the program is ending. A copy or check under way goes on as the
    // program-wide work (gui/backup_work.h), which the program's end lets end.
    void stop_looking();

signals:
    // The day's copy or check has ended.
    void done();

private:
    Clock now_;
    std::optional<QDate> day_;  // the day of the last copy started
    QTimer* timer_;
};

}  // namespace qm::gui
