#pragma once
// The settings page's "Backups" tab: the copies in the backups folder, a copy made on
// demand, and the restore of a chosen copy, after which the program ends.
//
// A copy and a restore run off the window's thread, one at a time in the whole program
// (gui/backup_work.h): while one runs, the buttons of every Backups tab are disabled, a
// line names the step, and a bar shows how far the copy of the pages has come. The window
// goes on repainting, and the dashboard's other pages stay usable.

#include "core/backup.h"
#include "gui/in_place.h"
#include "gui/record_table.h"

#include <QLabel>
#include <QWidget>

#include <functional>

class QProgressBar;
class QPushButton;

namespace qm::gui {

class BackupTab : public QWidget {
    Q_OBJECT

public:
    BackupTab();

    // Reloads the list of copies; when the backups folder can't be used, shows why in
    // place of the list.
    void refresh();
    // Starts a copy now, which ends in telling where it went, or why it could not.
    void make();
    // Asks for a backup file and, once confirmed, starts putting its records in place of
    // the current ones, which ends the program. A refused file or a failed restore changes
    // nothing, and the user is told why.
    void restore();

    // True while a copy or a restore runs, from this tab or another.
    bool busy() const;

signals:
    // The chosen file of a restore, from this tab or another, has passed its check and its
    // records are replacing the database's; the restore does not wait for this to be told.
    void restore_starting();
    // A restore that had started failed, and the database in use was kept.
    void restore_failed();
    // A copy or a restore that this tab started has ended without ending the program, and
    // its end has been told.
    void work_finished();

private:
    void show_busy(bool busy);
    void show_progress(const QString& step, qint64 done, qint64 total);
    // A copy or a restore has ended: the one this tab started is told, another one's
    // copies are listed.
    void work_ended();
    void finish_make(const QString& path);
    void finish_restore(bool started);

    RecordTable<BackupEntry>* table_;
    QLabel* folder_;  // where the backups are kept
    InPlace* list_;  // the list, or why the backups folder can't be used
    QPushButton* restore_button_;
    QPushButton* make_button_;
    QLabel* step_;  // what the copy or the restore is doing
    QProgressBar* progress_;
    std::function<void()> finish_;  // tells the end of the work this tab started
};

}  // namespace qm::gui
