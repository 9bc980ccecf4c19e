#pragma once
// The settings page's "Backups" tab: the copies in the backups folder, a copy made on
// demand, and the restore of a chosen copy, after which the program ends.

#include "core/backup.h"
#include "gui/in_place.h"
#include "gui/record_table.h"

#include <QLabel>
#include <QWidget>

namespace qm::gui {

class BackupTab : public QWidget {
    Q_OBJECT

public:
    BackupTab();

    // Reloads the list of copies; when the backups folder can't be used, shows why in
    // place of the list.
    void refresh();
    // Makes a copy now and tells where it went, or why it could not.
    void make();
    // Asks for a backup file and, once confirmed, puts its records in place of the
    // current ones and ends the program. A refused file or a failed restore changes
    // nothing, and the user is told why.
    void restore();

signals:
    // The chosen file has passed its check and is about to replace the database.
    void restore_starting();
    // A restore that had started failed, and the database in use was kept.
    void restore_failed();

private:
    RecordTable<BackupEntry>* table_;
    QLabel* folder_;  // where the backups are kept
    InPlace* list_;  // the list, or why the backups folder can't be used
};

}  // namespace qm::gui
