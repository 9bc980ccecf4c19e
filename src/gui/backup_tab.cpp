#include "gui/backup_tab.h"

#include "base/errors.h"
#include "base/paths.h"
#include "core/crash_guard.h"
#include "gui/actions.h"
#include "gui/backup_work.h"
#include "gui/dialogs.h"
#include "gui/restore_failure.h"
#include "gui/theme.h"
#include "gui/windows.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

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
      list_(new InPlace(table_)),
      restore_button_(secondary(new QPushButton(tr("Restore from a file...")))),
      make_button_(new QPushButton(tr("Back up now"))),
      step_(new QLabel),
      progress_(new QProgressBar)
{
    auto* note = new QLabel(tr("A backup is made automatically each day. Copy the backups off this "
                               "computer regularly, for example to a USB stick."));
    note->setWordWrap(true);
    // Named by its tab, which stands over it.
    table_->setAccessibleName(tr("Backups"));
    // The folder to copy off the computer, as the note asks.
    folder_->setObjectName(QStringLiteral("backups_folder"));
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    step_->setObjectName(QStringLiteral("backup_step"));
    progress_->setTextVisible(false);
    step_->hide();
    progress_->hide();

    connect(restore_button_, &QPushButton::clicked, this, guard([this] { restore(); }));
    connect(make_button_, &QPushButton::clicked, this, guard([this] { make(); }));
    // Whichever tab starts a copy or a restore, every tab shows it.
    BackupWork& work = BackupWork::instance();
    connect(&work, &BackupWork::started, this, guard([this] { show_busy(true); }));
    connect(&work, &BackupWork::progressed, this,
            guard([this](const QString& step, qint64 done, qint64 total) {
                show_progress(step, done, total);
            }));
    connect(&work, &BackupWork::finished, this, guard([this] { work_ended(); }));
    connect(&work, &BackupWork::restore_starting, this, guard([this] { emit restore_starting(); }));
    connect(&work, &BackupWork::restore_failed, this, guard([this] { emit restore_failed(); }));
    QHBoxLayout* buttons = button_row({restore_button_, make_button_});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(folder_);
    layout->addWidget(list_, 1);
    layout->addWidget(step_);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    refresh();
    show_busy(work.busy());
}

bool BackupTab::busy() const
{
    return BackupWork::instance().busy();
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

void BackupTab::show_busy(bool busy)
{
    restore_button_->setEnabled(!busy);
    make_button_->setEnabled(!busy);
    step_->setVisible(busy);
    progress_->setVisible(busy);
    if (busy) {
        const BackupWork::Step& step = BackupWork::instance().step();
        show_progress(step.text, step.done, step.total);
    }
}

// A step without a measure shows a bar that moves to and fro.
void BackupTab::show_progress(const QString& step, qint64 done, qint64 total)
{
    step_->setText(step);
    // The bar counts in ints: pages beyond that are counted in thousands.
    const qint64 scale = total > std::numeric_limits<int>::max() ? 1000 : 1;
    progress_->setRange(0, static_cast<int>(total / scale));
    progress_->setValue(static_cast<int>(done / scale));
}

void BackupTab::make()
{
    auto path = std::make_shared<QString>();
    const bool started = BackupWork::instance().start(
        BackupWork::Kind::Copy,
        [path](const BackupProgress& progress) { *path = backup_database(QString(), progress); });
    if (started) {
        finish_ = [this, path] { finish_make(*path); };
    }
}

void BackupTab::work_ended()
{
    show_busy(false);
    if (const std::function<void()> finish = std::exchange(finish_, nullptr)) {
        finish();
    } else {
        refresh();
    }
}

void BackupTab::finish_make(const QString& path)
{
    if (const std::exception_ptr error = BackupWork::instance().error()) {
        const QString what = tr("The backup could not be made.");
        log_failure(what, error);
        warn(this, failure_text(what, failure_reason(error)), tr("Backup failed"));
    } else {
        refresh();
        inform(this, tr("Saved to:") + u'\n' + path, tr("Backed up"));
    }
    emit work_finished();
}

void BackupTab::restore()
{
    if (busy()) {
        return;
    }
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
    auto started = std::make_shared<bool>(false);
    const QPointer<BackupTab> tab(this);
    BackupWork& work = BackupWork::instance();  // which outlives the work it runs
    const bool begun = work.start(
        BackupWork::Kind::Restore, [path, started, tab, &work](const BackupProgress& progress) {
            const auto starting = [started, &work] {
                *started = true;
                work.tell_restore_starting();
            };
            restore_database(path, starting, progress);
            // Restored records are read only from the next start, also when the tab went
            // meanwhile.
            QMetaObject::invokeMethod(
                qApp, [tab] { if (!tab) { end_program(); } }, Qt::QueuedConnection);
        });
    if (begun) {
        finish_ = [this, started] { finish_restore(*started); };
    }
}

void BackupTab::finish_restore(bool started)
{
    const std::exception_ptr error = BackupWork::instance().error();
    if (!error) {
        inform(this, tr("Restored. Please open Quillmere again."), tr("Restored"));
        end_program();
        return;
    }
    tell_failed_restore(this, error);
    if (started) {
        refresh();  // the safety copy is listed
    }
    emit work_finished();
}

}  // namespace qm::gui
