#include "gui/start.h"

#include "base/error_report.h"
#include "base/log.h"
#include "base/paths.h"
#include "core/backup.h"
#include "core/crash_guard.h"
#include "core/data_files.h"
#include "core/employees.h"
#include "core/users.h"
#include "db/database.h"
#include "db/sqlite.h"
#include "gui/contracts.h"
#include "gui/daily_copy.h"
#include "gui/damage_notice.h"
#include "gui/damage_watch.h"
#include "gui/first_run.h"
#include "gui/login.h"
#include "gui/program_work.h"
#include "gui/start_failure.h"
#include "gui/terminal.h"
#include "gui/theme.h"
#include "gui/waiting.h"
#include "gui/windows.h"
#include "gui/worker.h"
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

// Brings the database up to date for this start, unless it is so already. A start that is
// to change it makes the day's copy first, so that the copy holds the database as the last
// run left it; gives whether it did (a database made by this start has nothing to copy
// today either). A database found current is left open in `conn`, for the start's next
// reading.
bool set_up_database(std::optional<qm::db::Connection>& conn, DamageWatch& watch)
{
    const bool made_now = !QFileInfo::exists(qm::db_path());
    if (!made_now) {
        conn.emplace(qm::db::get_connection());
        if (qm::db::schema_is_current(*conn)) {
            return false;
        }
        conn.reset();  // the copy and the upgrade read and write through their own
        std::optional<qm::DatabaseDamage> damage;
        wait_for(nullptr,
                 QStringLiteral("Making the day's backup before the database is brought up "
                                "to date..."),
                 [&damage] { damage = qm::auto_backup(); });
        if (damage) {
            watch.found(*damage);
        }
    }
    qm::db::initialize_database();
    return true;
}

// Runs `work` once the first window, still to be shown when this is called, has been
// painted: the event loop's first turn shows and paints it, after what was posted before
// it, so `work` is posted again from there, behind the paint.
void after_first_paint(QObject* context, const std::function<void()>& work)
{
    QTimer::singleShot(0, context, [context, work] { QTimer::singleShot(0, context, guard(work)); });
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
    DailyCopy& daily_copy = work.daily_copy();
    Worker& numbers_check = work.numbers_check();
    if (!has_screen()) {
        work.damage().tell_on_standard_error();
    }
    try {
        // The database's own files first: one its owner can't write keeps every punch out.
        // The rest of the housekeeping waits behind the first window (a start that ends
        // before any window leaves it to the next start).
        qm::restrict_database_files();
        after_first_paint(&daily_copy, [] {
            qm::restrict_kept_files();
            remove_leftover_copies();
            qm::remove_leftovers_beside_database();
        });
        // The readings before the first window share one connection: each new one reads
        // the schema again.
        std::optional<qm::db::Connection> conn;
        try {
            if (set_up_database(conn, work.damage())) {
                daily_copy.made_today();
            }
        } catch (const qm::db::DbError& error) {
            if (!error.is_unreadable_database()) {
                throw;
            }
            conn.reset();  // a good copy is put back in its place
            return offer_way_back(std::current_exception());
        }
        // The day's copy and check go on off the window's thread, and again each new day;
        // so does the reading of every employee's number for the look-alikes, which only
        // the log names. Both start once the first window (or the first-run dialog) has
        // been painted: threads that read the whole file while the window is being built
        // and drawn would slow it.
        // Damage that the start's own readings meet is told with its way back, and the start
        // goes on to the sign-in.
        const QString met = QStringLiteral("The start met a damaged database");
        QObject::connect(&numbers_check, &Worker::finished, &numbers_check,
                         guard([&numbers_check, met] {
                             if (const std::exception_ptr error = numbers_check.error()) {
                                 unless_damaged(met, [&error] { std::rethrow_exception(error); });
                             }
                         }));
        after_first_paint(&daily_copy, [&daily_copy, &numbers_check] {
            daily_copy.check_day();
            numbers_check.start([](const Worker::Progress&) { qm::warn_of_lookalike_numbers(); });
        });
        bool has_users = true;  // damaged accounts: the sign-in tells so, no first-run dialog
        unless_damaged(met, [&conn, &has_users] {
            if (!conn) {
                conn.emplace(qm::db::get_connection());
            }
            has_users = qm::has_users(*conn);
        });
        conn.reset();
        if (!has_users) {
            FirstRunDialog first_run;
            place_first_window(first_run);
            if (first_run.exec() != QDialog::Accepted) {
                return 0;
            }
        }
        // The first window, like every later one, comes up centred in the screen's free
        // area and deletes itself once it is closed; the event loop ends when the last
        // visible window has closed, or when a screen asks it to quit, and the windows still
        // open then are deleted afterwards.
        if (terminal) {
            first_window<TerminalWindow>()->showFullScreen();
        } else {
            first_window<LoginWindow>()->show();
        }
    } catch (...) {
        return end_failed_start(std::current_exception(), log_path);
    }
    return std::nullopt;
}

}  // namespace qm::gui
