#include "gui/backup_tab.h"

#include "base/errors.h"
#include "base/paths.h"
#include "core/crash_guard.h"
#include "gui/actions.h"
#include "gui/dialogs.h"
#include "gui/theme.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::gui {

BackupTab::BackupTab()
    : table_(new RecordTable<BackupEntry>(
          {
              {tr("Backup"), [](const BackupEntry& b) { return QFileInfo(b.path).fileName(); }},
              {tr("Size (KB)"), [](const BackupEntry& b) { return QString::number(b.size_kb); }},
              {tr("Made"), [](const BackupEntry& b) { return b.modified; }},
          },
          [](const BackupEntry& b) { return b.path; }, 0)),
      folder_(new QLabel),
      list_(new InPlace(table_))
{
    auto* note = new QLabel(tr("A backup is made automatically each day. Copy the backups off this "
                               "computer regularly, for example to a USB stick."));
    note->setWordWrap(true);
    // Named by its tab, which stands over it.
    table_->setAccessibleName(tr("Backups"));
    // The folder to copy off the computer, as the note asks.
    folder_->setObjectName(QStringLiteral("backups_folder"));
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* restore_button = secondary(new QPushButton(tr("Restore from a file...")));
    auto* make_button = new QPushButton(tr("Back up now"));
    connect(restore_button, &QPushButton::clicked, this, guard([this] { restore(); }));
    connect(make_button, &QPushButton::clicked, this, guard([this] { make(); }));
    QHBoxLayout* buttons = button_row({restore_button, make_button});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(folder_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    refresh();
}

void BackupTab::refresh()
{
    std::vector<BackupEntry> backups;
    if (list_->load(tr("The backups folder can't be used, so no backup can be made or restored."),
                    [&] { backups = list_backups(); })) {
        table_->set_records(std::move(backups));
        folder_->setText(tr("Backups are kept in: %1").arg(QDir::toNativeSeparators(backups_dir())));
    } else {
        folder_->clear();
    }
}

void BackupTab::make()
{
    QString path;
    try {
        path = backup_database();
    } catch (...) {
        warn(this, failure_text(tr("The backup could not be made.")), tr("Backup failed"));
        return;
    }
    refresh();
    inform(this, tr("Saved to:") + u'\n' + path, tr("Backed up"));
}

void BackupTab::restore()
{
    QString folder;
    try {
        folder = backups_dir();  // where the safety copy goes
    } catch (const OsError&) {
        warn(this,
             failure_text(tr("Nothing can be restored: the safety copy can't be saved in the "
                             "backups folder.")),
             tr("Restore failed"));
        return;
    }
    const QString path = dialogs().open_file({.parent = this,
                                              .caption = tr("Choose a backup"),
                                              .start = folder,
                                              .filter = tr("Quillmere backups (*.db)")});
    if (path.isEmpty()) {
        return;
    }
    const bool replace = dialogs().ask_yes_no(
        {.parent = this,
         .title = tr("Replace all records?"),
         .text = tr("This replaces all current records with the backup. A safety copy is made "
                    "first. Quillmere then closes. Continue?")});
    if (!replace) {
        return;
    }
    // Told only once the file has passed every check and the safety copy is made, so that
    // a refused file leaves the program running as it was. From then on nothing may read
    // the database on a timer: the records it would read are being replaced, and the
    // restored schema is only brought up to date by the next start. A restore that fails
    // after that keeps the database in use, and the timers may go on.
    bool started = false;
    const auto start = [this, &started] {
        started = true;
        emit restore_starting();
    };
    bool restored = false;
    try {
        restored = attempt(this, [&] { restore_database(path, start); });
    } catch (...) {
        warn(this,
             failure_text(
                 tr("The backup could not be restored; the records were not replaced.")),
             tr("Restore failed"));
    }
    if (!restored) {
        if (started) {
            refresh();  // the safety copy is listed
            emit restore_failed();
        }
        return;
    }
    inform(this, tr("Restored. Please open Quillmere again."), tr("Restored"));
    QApplication::quit();
}

}  // namespace qm::gui
