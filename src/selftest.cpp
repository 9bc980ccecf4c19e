#include "selftest.h"

#include "base/error_report.h"
#include "base/errors.h"
#include "base/local_time.h"
#include "base/paths.h"
#include "db/database.h"
#include "documents/timesheet_pdf.h"
#include "gui/add_leave_dialog.h"
#include "gui/adjust_dialog.h"
#include "gui/application.h"
#include "gui/contracts.h"
#include "gui/correction_dialogs.h"
#include "gui/dashboard.h"
#include "gui/employee_dialog.h"
#include "gui/employees.h"
#include "gui/fingerprints.h"
#include "gui/first_run.h"
#include "gui/leave.h"
#include "gui/login.h"
#include "gui/manager_login.h"
#include "gui/new_run_dialog.h"
#include "gui/payroll.h"
#include "gui/program_work.h"
#include "gui/records.h"
#include "gui/settings_hub.h"
#include "gui/terminal.h"
#include "gui/theme.h"
#include "gui/timesheets.h"
#include "gui/user_dialog.h"
#include "gui/users_tab.h"

#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QTemporaryDir>

#include <stdexcept>
#include <utility>

namespace qm {
namespace {

// A new, empty folder readable only by this user, left behind for inspection.
QString make_data_folder()
{
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("quillmere-selftest-XXXXXX")));
    if (!folder.isValid()) {
        throw OsError(QStringLiteral("Could not make a temporary folder: %1").arg(folder.errorString()));
    }
    folder.setAutoRemove(false);
    return folder.path();
}

void check(bool passed, const char* what)
{
    if (!passed) {
        throw std::runtime_error(what);
    }
}

// Every module reads the data folder afresh, so the database below is made in the
// self-test's own folder and never in the user's.
void check_data_folder(const QString& folder)
{
    check(QFileInfo(db_path()).absolutePath() == QFileInfo(folder).absoluteFilePath(),
          "the data folder does not follow QUILLMERE_DATA_DIR");
}

// The style sheet has to take effect on a widget.
void check_style(gui::Application& app)
{
    app.setStyleSheet(gui::STYLE);
    QWidget probe;
    probe.ensurePolished();
    check(probe.palette().color(QPalette::Window) == QColor(gui::LEAF_BG),
          "the application style sheet does not apply");
}

template <typename Window, typename... Arguments>
void build(Arguments&&... arguments)
{
    Window window(std::forward<Arguments>(arguments)...);
    window.ensurePolished();
}

// Each window class is built once, without being shown; the terminal's scanner watcher
// is stopped again as the terminal goes. Nobody is signed in, so the dashboard builds only
// its overview and the settings leave out the users tab: the other pages, tabs and dialogs
// are built here on their own.
void build_screens()
{
    build<gui::Dashboard>();
    build<gui::SettingsHub>();
    build<gui::UsersTab>();
    build<gui::UserDialog>(nullptr);
    build<gui::EmployeesPage>();
    build<gui::EmployeeDialog>();
    build<gui::ContractsDialog>(nullptr, EmployeeRecord{});
    build<gui::FingerprintDialog>(nullptr, EmployeeRecord{});
    build<gui::RecordsPage>();
    build<gui::AddRecordDialog>(nullptr, EmployeeRecord{});
    build<gui::AddBreakDialog>(nullptr, EmployeeRecord{});
    build<gui::TimesheetsPage>();
    build<gui::LeavePage>();
    build<gui::AddLeaveDialog>(nullptr, EmployeeRecord{});
    build<gui::PayrollPage>();
    build<gui::NewRunDialog>();
    build<gui::AdjustDialog>(nullptr, ListedLine{});
    build<gui::LoginWindow>();
    build<gui::TerminalWindow>();
    build<gui::ManagerLoginDialog>();
    build<gui::FirstRunDialog>();
}

void check_assets()
{
    for (const char* name : {"logo.png", "quillmere.ico"}) {
        if (!QFileInfo::exists(resource_path({QStringLiteral("assests"), QString::fromLatin1(name)}))) {
            throw std::runtime_error(std::string("missing ") + name);
        }
    }
}

// The PDF writer makes an empty timesheet. It goes into the self-test's own private folder,
// where no other user can have put a file or a link of the same name, and stays there.
void check_pdf_writer(const QString& folder)
{
    const QDate today = local_today();
    documents::export_pdf({}, {today, today}, QDir(folder).filePath(QStringLiteral("qm.pdf")));
}

void write_verdict(const QString& path, const QString& line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)
        || file.write((line + u'\n').toUtf8()) < 0 || !file.flush()) {
        throw OsError(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
    }
}

}  // namespace

void selftest(const QString& verdict_path, int& argc, char** argv)
{
    const QString folder = make_data_folder();
    qputenv("QUILLMERE_DATA_DIR", QFile::encodeName(folder));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        gui::Application app(argc, argv);
        // What the screens stand on, as the program's start makes it.
        gui::ProgramWork work(local_now);
        check_data_folder(folder);
        db::initialize_database();
        check_style(app);
        build_screens();
        check_assets();
        check_pdf_writer(folder);
        write_verdict(verdict_path, QStringLiteral("OK compiled=")
                                        + (is_frozen() ? QStringLiteral("True") : QStringLiteral("False")));
    } catch (...) {
        write_verdict(verdict_path, QStringLiteral("FAILED ") + error_repr(std::current_exception()));
        throw;
    }
}

}  // namespace qm
