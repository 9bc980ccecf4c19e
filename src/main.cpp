// Quillmere: time and attendance and payroll for a small employer.

#include "base/local_time.h"
#include "base/version.h"
#include "core/crash_guard.h"
#include "gui/application.h"
#include "gui/program_work.h"
#include "gui/start.h"
#include "platform/app_user_model.h"
#include "selftest.h"

#include <optional>
#include <stdexcept>

namespace {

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

// From the Qt application to the end of its work; gives the exit status.
int run(int& argc, char** argv, bool terminal, const std::optional<QString>& log_path,
        const std::exception_ptr& log_failure)
{
    qm::gui::Application app(argc, argv);
    qm::gui::set_look(app);
    // Made inside the application's lifetime, and ended before it goes.
    qm::gui::ProgramWork work(qm::local_now);
    const std::optional<int> ended =
        qm::gui::open_first_window(terminal, log_path, log_failure, work);
    return ended ? *ended : qm::gui::run_to_the_end(work);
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
        log_path = qm::gui::setup_logging();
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
