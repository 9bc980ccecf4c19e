#pragma once
// The program's own long work, which lives inside the Qt application's lifetime: made by
// the start once the application exists, and ended once its event loop has ended, before
// the application goes.
//
// Its pieces, in the order they are made: the copies and restores (gui/backup_work.h), the
// damage watch (gui/damage_watch.h), the day's copy (gui/daily_copy.h) and the look for
// employee numbers that look alike. Whatever runs off the window's thread only posts to it
// and never waits on it, so the end can wait for all of it without a deadlock. The end, in
// this order: the day's copy looks no more and the watch tells no more damage; the day's
// check of the live database, which keeps nothing, stops; then the event loop's events are
// handled while a copy, a restore or a search still runs (a small window names what the
// program waits for), until all have ended; the pieces then go in the reverse order of
// their making.

#include "gui/backup_work.h"
#include "gui/daily_copy.h"
#include "gui/damage_watch.h"
#include "gui/worker.h"

namespace qm::gui {

class ProgramWork {
public:
    // `now` gives the local wall-clock time of the day's copy.
    explicit ProgramWork(DailyCopy::Clock now);
    ProgramWork(const ProgramWork&) = delete;
    ProgramWork& operator=(const ProgramWork&) = delete;
    // Waits for whatever still runs, as `end` does, without a window.
    ~ProgramWork();

    BackupWork& backups() { return backups_; }
    DamageWatch& damage() { return damage_; }
    DailyCopy& daily_copy() { return daily_copy_; }
    Worker& numbers_check() { return numbers_check_; }

    // True while any of the work runs off the window's thread.
    bool running() const;

    // Ends the work, once the event loop has ended, as above.
    void end();

private:
    void stop_starting();

    BackupWork backups_;
    DamageWatch damage_;
    DailyCopy daily_copy_;
    Worker numbers_check_;
};

// Runs the event loop to its end, then deletes the windows still open and ends `work`;
// gives the loop's exit status.
int run_to_the_end(ProgramWork& work);

}  // namespace qm::gui
