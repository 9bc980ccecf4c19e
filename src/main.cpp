// Quillmere: time and attendance and payroll for a small employer.

#include "core/backup.h"
#include "core/crash_guard.h"
#include "core/log.h"
#include "core/paths.h"
#include "db/database.h"
#include "gui/application.h"
#include "gui/first_run.h"
#include "gui/login.h"
#include "gui/terminal.h"
#include "gui/theme.h"
#include "gui/windows.h"
#include "platform/app_user_model.h"
#include "selftest.h"

#include <QFileInfo>
#include <QIcon>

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

void setup_logging()
{
    qm::set_root_logging(qm::LogLevel::Info,
                         std::make_shared<qm::RotatingFileHandler>(
                             qm::join_path(qm::logs_dir(), QString::fromLatin1(LOG_FILE_NAME)),
                             LOG_MAX_BYTES, LOG_BACKUP_COUNT));
    qm::install_crash_hook();
}

// From the Qt application to the end of the event loop; gives the exit status.
int run(int& argc, char** argv, bool terminal)
{
    qm::gui::Application app(argc, argv);
    app.setStyleSheet(qm::gui::STYLE);
    if (QFileInfo::exists(qm::gui::ICON_PATH)) {
        app.setWindowIcon(QIcon(qm::gui::ICON_PATH));
    }
    qm::auto_backup();
    qm::db::initialize_database();
    if (!qm::db::has_users()) {
        qm::gui::FirstRunDialog first_run;
        if (first_run.exec() != QDialog::Accepted) {
            return 0;
        }
    }
    // The first window, like every later one, deletes itself once it is closed; the event
    // loop ends when the last visible window has closed, or when a screen asks it to quit,
    // and the windows still open then are deleted afterwards.
    if (terminal) {
        qm::gui::new_window<qm::gui::TerminalWindow>()->showFullScreen();
    } else {
        qm::gui::new_window<qm::gui::LoginWindow>()->show();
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
        setup_logging();
    } catch (...) {
        // Nothing is logged before the log file is set up.
        qm::print_error(std::current_exception());
        return 1;
    }
    try {
        return run(argc, argv, terminal);
    } catch (...) {
        qm::log_crash(std::current_exception());
        return 1;
    }
}
