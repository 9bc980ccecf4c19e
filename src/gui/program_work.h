#pragma once
// The program's own long work, which lives inside the Qt application's lifetime: made by
// the start once the application exists, and ended once its event loop has ended, before
// the application goes.
//
// Its pieces, in the order they are made: the copies and restores (gui/backup_work.h), the
// damage watch (gui/damage_watch.h) and the day's copy (gui/daily_copy.h). Whatever runs off
// the window's thread (gui/task.h) only posts to it and never waits on it, so the end can
// wait for all of it without a deadlock. The end, in this order: the day's copy looks no
// more and the watch tells no more damage; the day's check of the live database, which
// keeps nothing, stops; then the event loop's events are handled while any task still runs
// (a copy, a restore, a search, the look for employee numbers that look alike, a punch), a
// small window naming what the program waits for, until all have ended; the pieces then go
// in the reverse order of their making.

#include "gui/backup_work.h"
#include "gui/daily_copy.h"
#include "gui/damage_watch.h"

namespace qm::gui {

class ProgramWork {
public:
    // `now` gives the local wall-clock time of the day's copy.
    explicit ProgramWork(DailyCopy::Clock now);
    ProgramWork(const ProgramWork&) = delete;
    ProgramWork& operator=(const ProgramWork&) = delete;
    // Waits for whatever still runs, without handling events: for a start that ends without
    // its event loop.
    ~ProgramWork();

    BackupWork& backups() { return backups_; }
    DamageWatch& damage() { return damage_; }
    DailyCopy& daily_copy() { return daily_copy_; }

    // Ends the work, once the event loop has ended, as above.
    void end();

private:
    void stop_starting();

    BackupWork backups_;
    DamageWatch damage_;
    DailyCopy daily_copy_;
};

// Runs the event loop to its end, then deletes the windows still open and ends `work`;
// gives the loop's exit status.
int run_to_the_end(ProgramWork& work);

}  // namespace qm::gui
