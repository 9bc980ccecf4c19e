// Quillmere: time and attendance and payroll for a small employer.

#include "base/error_report.h"
#include "base/local_time.h"
#include "base/log.h"
#include "base/paths.h"
#include "core/backup.h"
#include "core/crash_guard.h"
#include "core/data_files.h"
#include "core/employees.h"
#include "core/users.h"
#include "db/database.h"
#include "db/sqlite.h"
#include "gui/application.h"
#include "gui/contracts.h"
#include "gui/daily_copy.h"
#include "gui/damage_notice.h"
#include "gui/damage_watch.h"
#include "gui/first_run.h"
#include "gui/login.h"
#include "gui/start_failure.h"
#include "gui/terminal.h"
#include "gui/theme.h"
#include "gui/waiting.h"
#include "gui/windows.h"
#include "platform/app_user_model.h"
#include "platform/log_file.h"
#include "selftest.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

constexpr char LOG_FILE_NAME[] = "quillmere.log";
constexpr qint64 LOG_MAX_BYTES = 500000;
constexpr int LOG_BACKUP_COUNT = 3;

struct CommandLine {
    std::optional<QString> selftest_path;  // the argument after the first "--selftest"
    bool terminal = false;                 // "--terminal": open the clocking terminal
};

// Arguments match exactly, anywhere in the list; the others are left to Qt.
CommandLine read_command_line(int argc, char* argv[])
{
    CommandLine command_line;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == u"--selftest" && !command_line.selftest_path) {
            if (i + 1 >= argc) {
                throw std::invalid_argument("--selftest needs the path of the verdict file");
            }
            command_line.selftest_path = QString::fromLocal8Bit(argv[i + 1]);
        } else if (argument == u"--terminal") {
            command_line.terminal = true;
        }
    }
    return command_line;
}

// Gives the log file's path.
QString setup_logging()
{
    const QString path = qm::join_path(qm::logs_dir(), QString::fromLatin1(LOG_FILE_NAME));
    qm::set_root_logging(qm::LogLevel::Info,
                         std::make_shared<qm::platform::RotatingFileHandler>(
                             path, LOG_MAX_BYTES, LOG_BACKUP_COUNT));
    qm::install_crash_hook();
    return path;
}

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
        qm::gui::show_start_failure(error, log_path);
    }
    return 1;
}

// Brings the database up to date for this start. A start that is to change it makes the
// day's copy first, so that the copy holds the database as the last run left it; gives
// whether it did (a database made by this start has nothing to copy today either).
bool set_up_database()
{
    const bool made_now = !QFileInfo::exists(qm::db_path());
    bool copied = made_now;
    if (!made_now && !qm::db::schema_is_current()) {
        std::optional<qm::DatabaseDamage> damage;
        qm::gui::wait_for(nullptr,
                          QStringLiteral("Making the day's backup before the database is "
                                         "brought up to date..."),
                          [&damage] { damage = qm::auto_backup(); });
        if (damage) {
            qm::gui::DamageWatch::instance().found(*damage);
        }
        copied = true;
    }
    qm::db::initialize_database();
    return copied;
}

// A database that no longer opens: the start tells so with the newest good backup and
// offers to put it back, which reads nothing of the damaged file. Gives the exit status.
int offer_way_back(const std::exception_ptr& error)
{
    qm::logger().error(QStringLiteral("The database can't be opened"), error);
    qm::DatabaseDamage damage{qm::error_message(error), std::nullopt, false};
    qm::gui::wait_for(nullptr, QStringLiteral("Looking for the newest good backup..."),
                      [&damage] { damage.good_copy = qm::newest_good_backup(); });
    if (!has_screen()) {
        std::fprintf(stderr, "%s\n",
                     qm::gui::damage_notice_text(damage).toLocal8Bit().constData());
        return 1;
    }
    return qm::gui::offer_good_copy(nullptr, damage) ? 0 : 1;
}

// From the Qt application to the end of the event loop; gives the exit status. Without
// `log_path` the log could not be set up (`log_failure` says why) and the start goes no
// further than telling so.
int run(int& argc, char** argv, bool terminal, const std::optional<QString>& log_path,
        const std::exception_ptr& log_failure)
{
    qm::gui::Application app(argc, argv);
    app.setStyleSheet(qm::gui::STYLE);
    if (QFileInfo::exists(qm::gui::ICON_PATH)) {
        app.setWindowIcon(QIcon(qm::gui::ICON_PATH));
    }
    if (!log_path) {
        return end_failed_start(log_failure, log_path);
    }
    if (!has_screen()) {
        qm::gui::DamageWatch::instance().tell_on_standard_error();
    }
    // The day's copy and check go on off the window's thread, and again each new day.
    qm::gui::DailyCopy daily_copy(qm::local_now);
    try {
        qm::restrict_data_files();
        qm::gui::remove_leftover_copies();
        try {
            if (set_up_database()) {
                daily_copy.made_today();
            }
        } catch (const qm::db::DbError& error) {
            if (!error.is_unreadable_database()) {
                throw;
            }
            return offer_way_back(std::current_exception());
        }
        daily_copy.check_day();
        // Damage that the start's own readings meet is told with its way back, and the start
        // goes on to the sign-in.
        const QString met = QStringLiteral("The start met a damaged database");
        qm::gui::unless_damaged(met, [] { qm::warn_of_lookalike_numbers(); });
        bool has_users = true;  // damaged accounts: the sign-in tells so, no first-run dialog
        qm::gui::unless_damaged(met, [&has_users] { has_users = qm::has_users(); });
        if (!has_users) {
            qm::gui::FirstRunDialog first_run;
            qm::gui::place_first_window(first_run);
            if (first_run.exec() != QDialog::Accepted) {
                return 0;
            }
        }
        // The first window, like every later one, comes up centred in the screen's free
        // area and deletes itself once it is closed; the event loop ends when the last
        // visible window has closed, or when a screen asks it to quit, and the windows still
        // open then are deleted afterwards.
        if (terminal) {
            qm::gui::first_window<qm::gui::TerminalWindow>()->showFullScreen();
        } else {
            qm::gui::first_window<qm::gui::LoginWindow>()->show();
        }
    } catch (...) {
        return end_failed_start(std::current_exception(), log_path);
    }
    const int status = app.exec();
    qm::gui::delete_remaining_windows();
    return status;
}

}  // namespace

int main(int argc, char* argv[])
{
    qm::set_app_user_model_id(QString::fromLatin1(qm::APP_PUBLISHER) + u'.'
                              + QString::fromLatin1(qm::APP_NAME));
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "1");
    }
    bool terminal = false;
    try {
        const CommandLine command_line = read_command_line(argc, argv);
        if (command_line.selftest_path) {
            qm::selftest(*command_line.selftest_path, argc, argv);
            return 0;
        }
        terminal = command_line.terminal;
    } catch (...) {
        // Nothing is logged before the log file is set up.
        qm::print_error(std::current_exception());
        return 1;
    }
    std::optional<QString> log_path;
    std::exception_ptr log_failure;
    try {
        log_path = setup_logging();
    } catch (...) {
        log_failure = std::current_exception();
    }
    try {
        return run(argc, argv, terminal, log_path, log_failure);
    } catch (...) {
        qm::log_crash(std::current_exception());
        return 1;
    }
}
