#include "gui/start.h"

#include "base/error_report.h"
#include "base/log.h"
#include "base/paths.h"
#include "core/backup.h"
#include "core/crash_guard.h"
#include "core/data_files.h"
#include "core/database_at_start.h"
#include "core/employees.h"
#include "core/unreadable_database.h"
#include "gui/contracts.h"
#include "gui/daily_copy.h"
#include "gui/damage_notice.h"
#include "gui/damage_offer.h"
#include "gui/damage_watch.h"
#include "gui/first_run.h"
#include "gui/login.h"
#include "gui/program_work.h"
#include "gui/start_failure.h"
#include "gui/task.h"
#include "gui/terminal.h"
#include "gui/theme.h"
#include "gui/windows.h"
#include "platform/log_file.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace qm::gui {
namespace {

constexpr char LOG_FILE_NAME[] = "quillmere.log";
constexpr qint64 LOG_MAX_BYTES = 500000;
constexpr int LOG_BACKUP_COUNT = 3;

// On the offscreen and minimal platforms nobody sees a window, and a message box would wait
// for an answer for ever.
bool has_screen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != u"offscreen" && platform != u"minimal";
}

// A start that failed: the error goes to the log when there is one, and to the standard
// error stream; where there is a screen the user is told too. Gives the exit status.
int end_failed_start(const std::exception_ptr& error, const std::optional<QString>& log_path)
{
    if (log_path) {
        qm::log_crash(error);
    } else {
        qm::print_error(error);
    }
    if (has_screen()) {
        show_start_failure(error, log_path);
    }
    return 1;
}

// Damage that the start's own readings meet is told with its way back, and the start goes
// on to the sign-in.
const QString MET_DAMAGE = QStringLiteral("The start met a damaged database");

// What the start knows of its database once that is ready for the first window.
struct ReadyDatabase {
    bool copied_today = false;  // this start made the day's copy, or had none to make
    bool has_users = true;      // accounts that can't be read count as some: the sign-in says so
};

// Brings the database up to date for this start, unless it is so already. A start that is
// to change it makes the day's copy first, so that the copy holds the database as the last
// run left it (a database made by this start has nothing to copy today either). A database
// that does not open is a failure for the caller.
ReadyDatabase make_database_ready(DamageWatch& watch)
{
    DatabaseAtStart database;
    ReadyDatabase ready;
    const DatabaseAtStart::Change change = database.change_needed();
    if (change != DatabaseAtStart::Change::None) {
        if (change == DatabaseAtStart::Change::Upgrade) {
            database.close();  // the copy and the upgrade read and write through their own
            std::optional<DatabaseDamage> damage;
            wait_for(nullptr,
                     QStringLiteral("Making the day's backup before the database is brought up "
                                    "to date..."),
                     [&damage] { damage = auto_backup(); });
            if (damage) {
                watch.found(*damage);
            }
        }
        database.make_current();
        ready.copied_today = true;
    }
    unless_damaged(MET_DAMAGE, [&database, &ready] { ready.has_users = database.has_users(); });
    return ready;
}

// Runs `work` once the first window, still to be shown when this is called, has been
// painted: the event loop's first turn shows and paints it, after what was posted before
// it, so `work` is posted again from there, behind the paint.
void after_first_paint(QObject* context, const std::function<void()>& work)
{
    QTimer::singleShot(0, context, [context, work] { QTimer::singleShot(0, context, guard(work)); });
}

// What the start leaves until its first window (or the first-run dialog) has been painted:
// threads that read the whole file while the window is being built and drawn would slow it.
// The rest of the housekeeping (a start that ends before any window leaves it to the next
// start); off the window's thread, the day's copy and check, and again each new day, and
// the reading of every employee's number for the look-alikes, which only the log names.
void start_after_first_paint(ProgramWork& work)
{
    DailyCopy& daily_copy = work.daily_copy();
    DamageWatch& watch = work.damage();
    after_first_paint(&daily_copy, [&daily_copy, &watch] {
        qm::restrict_kept_files();
        remove_leftover_copies();
        qm::remove_leftovers_beside_database();
        daily_copy.check_day();
        run_then(watch, [] { qm::warn_of_lookalike_numbers(); }, [](Outcome<void> outcome) {
            if (outcome.error()) {
                unless_damaged(MET_DAMAGE, [&outcome] { outcome.value(); });
            }
        });
    });
}

// The first window, like every later one, comes up centred in the screen's free area and
// deletes itself once it is closed; the event loop ends when the last visible window has
// closed, or when a screen asks it to quit, and the windows still open then are deleted
// afterwards. Without accounts the first administrator is made first; gives the exit status
// of a start that ends there.
std::optional<int> show_first_window(bool terminal, bool has_users)
{
    if (!has_users) {
        FirstRunDialog first_run;
        place_first_window(first_run);
        if (first_run.exec() != QDialog::Accepted) {
            return 0;
        }
    }
    if (terminal) {
        first_window<TerminalWindow>()->showFullScreen();
    } else {
        first_window<LoginWindow>()->show();
    }
    return std::nullopt;
}

// A database that no longer opens: the start tells so with the newest good backup and
// offers to put it back, which reads nothing of the damaged file. Gives the exit status.
int offer_way_back(const std::exception_ptr& error)
{
    qm::logger().error(QStringLiteral("The database can't be opened"), error);
    qm::DatabaseDamage damage{qm::error_message(error), std::nullopt, false};
    wait_for(nullptr, QStringLiteral("Looking for the newest good backup..."),
             [&damage] { damage.good_copy = qm::newest_good_backup(); });
    if (!has_screen()) {
        std::fprintf(stderr, "%s\n", damage_notice_text(damage).toLocal8Bit().constData());
        return 1;
    }
    // Nobody can sign in to a database that does not open, so the notice asks whoever is
    // there.
    return offer_good_copy(nullptr, damage, Answerer::MustSignIn) ? 0 : 1;
}

}  // namespace

QString setup_logging()
{
    const QString path = qm::join_path(qm::logs_dir(), QString::fromLatin1(LOG_FILE_NAME));
    qm::set_root_logging(qm::LogLevel::Info,
                         std::make_shared<qm::platform::RotatingFileHandler>(
                             path, LOG_MAX_BYTES, LOG_BACKUP_COUNT));
    qm::install_crash_hook();
    return path;
}

void set_look(QApplication& app)
{
    app.setStyleSheet(STYLE);
    if (QFileInfo::exists(ICON_PATH)) {
        app.setWindowIcon(QIcon(ICON_PATH));
    }
}

std::optional<int> open_first_window(bool terminal, const std::optional<QString>& log_path,
                                     const std::exception_ptr& log_failure, ProgramWork& work)
{
    if (!log_path) {
        return end_failed_start(log_failure, log_path);
    }
    if (!has_screen()) {
        work.damage().tell_on_standard_error();
    }
    try {
        // The database's own files first: one its owner can't write keeps every punch out.
        qm::restrict_database_files();
        ReadyDatabase ready;
        try {
            ready = make_database_ready(work.damage());
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            if (!unreadable_database_finding(error)) {
                throw;
            }
            return offer_way_back(error);  // a good copy is put back in its place
        }
        if (ready.copied_today) {
            work.daily_copy().made_today();
        }
        start_after_first_paint(work);
        return show_first_window(terminal, ready.has_users);
    } catch (...) {
        return end_failed_start(std::current_exception(), log_path);
    }
}

}  // namespace qm::gui
