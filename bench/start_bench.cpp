// How soon the program shows its first window, and how soon a signed-in user sees the
// dashboard, each against its floor, in one run:
//
// - the start to the sign-in window at 500 and 5 000 staff (a month of punches each)
//   against the same window without the data steps: the main thread's CPU time until the
//   window is painted, at most 1.1 times the window alone, and the start at 5 000 staff at
//   most 1.1 times the start at 500;
// - on a file of five years of a 500-staff business's punches, the first start of a day
//   (which makes and checks the day's copy off the window's thread) against an ordinary
//   start: the time until the window is painted, at most 1.2 times; and how long the day's
//   copy and its check, or an ordinary start's check, go on behind the window;
// - on that file, a backup (copy and full check) against SQLite's page copy alone, at most
//   6 times, the full integrity check by itself, as the backups run it and with SQLite's
//   defaults, and the restore's check of the backup (its private copy, the integrity check,
//   the upgrade tried and every row read);
// - the sign-in to a painted dashboard at 500 and 2 000 staff, as an administrator, on
//   files of a month of punches and of one and five years more (--sign-in-years): CPU
//   time, at most 0.6 s and 1 s, the first sign-in of the process as well as the fastest
//   after it; and the longest the overview's own reloading then keeps the window from
//   answering, at most 0.1 s.
//
// Each start is a process of its own (this program run as its child with --child), and
// the two sides of a comparison are timed in turns; the fastest of each is kept. Prints the
// figures and ends with status 1 when any is over its limit.
//
//     quillmere_start_bench [--rounds 5] [--years 5] [--sign-in-years 0,1,5] [--rows-only]

#include "data_folder.h"
#include "month_of_punches.h"

#include "base/local_time.h"
#include "base/paths.h"
#include "core/backup.h"
#include "core/backup_check.h"
#include "core/users.h"
#include "db/database.h"
#include "db/page_copy.h"
#include "gui/application.h"
#include "gui/daily_copy.h"
#include "gui/dashboard.h"
#include "gui/login.h"
#include "gui/overview.h"
#include "gui/program_work.h"
#include "gui/start.h"
#include "gui/windows.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double START_LIMIT = 1.1;        // a start against the window alone, and 5 000 against 500
constexpr double FIRST_START_LIMIT = 1.2;  // the day's first start against an ordinary one
// A backup against SQLite's page copy alone: the full check of the copy reads every page
// again and compares every index with its table.
constexpr double BACKUP_LIMIT = 6.0;
constexpr double SIGN_IN_LIMIT_500 = 0.6;  // seconds of CPU
constexpr double SIGN_IN_LIMIT_2000 = 1.0;
// The overview reloads itself every 30 s: how long it may keep the window from answering,
// timed over RELOADS reloads one every RELOAD_MS, by a probe that asks for a turn of the
// event loop every PROBE_MS.
constexpr double STALL_LIMIT = 0.1;  // seconds
constexpr int RELOADS = 4;
constexpr int RELOAD_MS = 1500;
constexpr int PROBE_MS = 2;
const QString USER = QStringLiteral("clerk");
const QString PASSWORD = QStringLiteral("bench-password-1");

double seconds_of_clock(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double thread_cpu() { return seconds_of_clock(CLOCK_THREAD_CPUTIME_ID); }
double process_cpu() { return seconds_of_clock(CLOCK_PROCESS_CPUTIME_ID); }

double seconds_of(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// ---- The child: one start, or the sign-ins, told on the standard output. ----

// The main thread's and the process's CPU time once a window has been drawn: at the first
// event after a paint, or once the event loop's turn that painted has ended, whichever comes
// first; what the program then goes on to do is no part of the window's showing.
struct Painted {
    double thread = 0;
    double process = 0;
};

// Notes when a window has been painted.
class PaintSeen final : public QObject {
public:
    bool painting = false;
    std::optional<Painted> painted;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painting = true;
        } else if (painting && !painted) {
            note();
        }
        return QObject::eventFilter(watched, event);
    }

    void note() { painted = Painted{thread_cpu(), process_cpu()}; }
};

// Runs the event loop until a window has been painted.
Painted until_painted()
{
    PaintSeen paint;
    qApp->installEventFilter(&paint);
    while (!paint.painting) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (!paint.painted) {
        paint.note();
    }
    qApp->removeEventFilter(&paint);
    return *paint.painted;
}

void tell(const char* what, double value)
{
    std::printf("%s %.6f\n", what, value);
    std::fflush(stdout);
}

// The program's start to its sign-in window ("start"), or the same window alone ("floor");
// tells the main thread's CPU time once the window is painted, and after a start the end of
// the day's copy or check.
int run_start(int& argc, char** argv, bool alone)
{
    std::optional<QString> log_path;
    if (!alone) {
        log_path = qm::gui::setup_logging();
    }
    qm::gui::Application app(argc, argv);
    qm::gui::set_look(app);
    qm::gui::ProgramWork work(qm::local_now);
    if (alone) {
        qm::gui::first_window<qm::gui::LoginWindow>()->show();
    } else if (const std::optional<int> ended =
                   qm::gui::open_first_window(false, log_path, nullptr, work)) {
        return *ended;
    }
    // Connected before the window is painted: a check that ends before the paint is seen.
    bool checked = false;
    QObject::connect(&work.daily_copy(), &qm::gui::DailyCopy::done, [&checked] { checked = true; });
    tell("shown", until_painted().thread);
    if (!alone) {
        while (!checked) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        tell("checked", 0);
    }
    qm::gui::delete_remaining_windows();
    work.end();
    return 0;
}

// The most memory that this process has held, in megabytes: the high-water mark of its
// resident set since it started this program (the kernel's count, which the fork before
// does not share).
double peak_memory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:")) {
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
            }
        }
    }
    return 0;
}

// The longest the window's thread gives its event loop no turn while the dashboard's
// overview reloads itself RELOADS times, as its own timer has it reload every 30 s, only
// sooner; the rest of the window idle.
double longest_stall(QWidget& dashboard)
{
    QTimer* reloading = dashboard.findChild<qm::gui::OverviewPage*>()->findChild<QTimer*>();
    reloading->start(RELOAD_MS);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    probe.start(PROBE_MS);
    QEventLoop idle;
    QTimer::singleShot(RELOADS * RELOAD_MS + RELOAD_MS / 2, &idle, &QEventLoop::quit);
    idle.exec();
    return static_cast<double>(longest) / 1e9 - PROBE_MS / 1000.0;
}

// Signs in `rounds` times, each to a painted dashboard, and tells the CPU time of each (the
// first that of the process's first sign-in); then how long the last dashboard's overview
// holds up the window as it reloads itself, the password's check alone, and the most memory
// that the process held.
int run_sign_ins(int& argc, char** argv, int rounds)
{
    qm::gui::Application app(argc, argv);
    qm::gui::set_look(app);
    qm::gui::ProgramWork work(qm::local_now);
    for (int round = 0; round < rounds; ++round) {
        auto* login = qm::gui::first_window<qm::gui::LoginWindow>();
        login->show();
        until_painted();
        login->findChild<QLineEdit*>("username_input")->setText(USER);
        login->findChild<QLineEdit*>("password_input")->setText(PASSWORD);
        QPushButton* sign_in = nullptr;
        for (QPushButton* button : login->findChildren<QPushButton*>()) {
            if (button->text() == u"Login") {
                sign_in = button;
            }
        }
        QCoreApplication::processEvents();
        const double cpu_before = process_cpu();
        sign_in->click();
        tell("signed_in", until_painted().process - cpu_before);
        if (round + 1 == rounds) {
            // The sign-in window has gone by now; the dashboard is the window open.
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* dashboard = qobject_cast<qm::gui::Dashboard*>(window)) {
                    tell("stall", longest_stall(*dashboard));
                }
            }
        }
        qm::gui::delete_remaining_windows();
    }
    tell("password", seconds_of([] { qm::verify_user(USER, PASSWORD); }));
    tell("peak_memory", peak_memory());
    return 0;
}

// ---- The parent: the data folders, the children in turns, the figures. ----

struct Figures {
    double cpu = std::numeric_limits<double>::infinity();   // the main thread's, to the window
    double wall = std::numeric_limits<double>::infinity();  // from the process's start
    double behind = 0;  // how long the day's copy or check went on, from the process's start

    void keep_fastest(const Figures& round)
    {
        cpu = std::min(cpu, round.cpu);
        wall = std::min(wall, round.wall);
        behind = std::max(behind, round.behind);  // the longest
    }
};

// Starts this program as its child in `mode` on the data folder, and reads what it tells.
class Child {
public:
    Child(const QString& data_folder, const QString& mode, const QStringList& more = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUILLMERE_DATA_DIR", data_folder);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        timer_.start();
        process_.start(QCoreApplication::applicationFilePath(), QStringList{"--child", mode} + more);
    }

    ~Child() { process_.waitForFinished(-1); }

    // The next thing told, its value, and when it came; nothing once the child has ended.
    struct Told {
        QByteArray what;
        double value = 0;
        double at = 0;
    };

    std::optional<Told> next()
    {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(-1)) {
                if (process_.state() == QProcess::NotRunning && !process_.canReadLine()) {
                    return std::nullopt;
                }
            }
        }
        const double at = static_cast<double>(timer_.nsecsElapsed()) / 1e9;
        const QList<QByteArray> parts = process_.readLine().trimmed().split(' ');
        return Told{parts.value(0), parts.value(1).toDouble(), at};
    }

private:
    QElapsedTimer timer_;
    QProcess process_;
};

Figures one_start(const QString& data_folder, bool alone)
{
    Child child(data_folder, alone ? "floor" : "start");
    Figures figures;
    while (const std::optional<Child::Told> told = child.next()) {
        if (told->what == "shown") {
            figures.cpu = told->value;
            figures.wall = told->at;
        } else if (told->what == "checked") {
            figures.behind = told->at;
        }
    }
    return figures;
}

// A data folder with the clerk's administrator account and `employees` staff with a month
// of punches up to today, and `years` of punches before it.
std::unique_ptr<QTemporaryDir> staffed_folder(int employees, int years = 0)
{
    auto folder = std::make_unique<QTemporaryDir>();
    if (!qm::bench::use_data_folder(*folder)) {
        return nullptr;
    }
    qm::add_user(USER, PASSWORD, QStringLiteral("admin"));
    const QDate today = qm::local_today();
    QElapsedTimer timer;
    timer.start();
    const qm::bench::FilledCounts counts = qm::bench::fill_month(
        employees, today.addDays(-37), today.addDays(-7), years > 0 ? today.addYears(-years) : QDate());
    std::printf("%d employees, %d clock rows, %d breaks, %.0f MB, filled in %.1f s\n",
                counts.employees, counts.clock_rows, counts.break_rows,
                static_cast<double>(QFileInfo(qm::db_path()).size()) / 1e6,
                static_cast<double>(timer.elapsed()) / 1000);
    return folder;
}

void remove_todays_copies()
{
    const QString today = QStringLiteral("quillmere_") + qm::iso_text(qm::local_today());
    QDir backups(qm::backups_dir());
    for (const QString& name : backups.entryList({today + "*_auto.db"}, QDir::Files)) {
        backups.remove(name);
    }
}

bool verdict(const char* what, double ratio, double limit)
{
    const bool within = ratio <= limit;
    std::printf("%s: %.2fx (limit %.1fx) %s\n", what, ratio, limit,
                within ? "within the limit" : "OVER THE LIMIT");
    return within;
}

void print_start(const char* what, const Figures& figures)
{
    std::printf("  %-34s CPU %6.0f ms, shown after %6.0f ms", what, figures.cpu * 1000,
                figures.wall * 1000);
    if (figures.behind > 0) {
        std::printf(", check ended by %6.1f s", figures.behind);
    }
    std::printf("\n");
}

// The start against the window alone at each of the staff counts, all four timed in turns.
bool compare_staff_starts(int rounds)
{
    const std::vector<int> counts = {500, 5000};
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    for (const int employees : counts) {
        folders.push_back(staffed_folder(employees));
        if (!folders.back()) {
            return false;
        }
        // Makes the day's copy: the starts after it are ordinary.
        one_start(folders.back()->path(), false);
    }
    std::vector<Figures> starts(counts.size());
    std::vector<Figures> alone(counts.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            alone[i].keep_fastest(one_start(folders[i]->path(), true));
            starts[i].keep_fastest(one_start(folders[i]->path(), false));
        }
    }
    bool within = true;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        std::printf("The start to the sign-in window at %d staff:\n", counts[i]);
        print_start("the window alone", alone[i]);
        print_start("the start", starts[i]);
        within &= verdict("  start against the window alone (CPU)", starts[i].cpu / alone[i].cpu,
                          START_LIMIT);
    }
    within &= verdict("  start at 5000 staff against 500 (CPU)", starts[1].cpu / starts[0].cpu,
                      START_LIMIT);
    return within;
}

// The integrity check of a copy of the live database, as the backups run it or with
// SQLite's defaults.
double check_seconds(const QString& copy, bool as_backups_do)
{
    qm::db::Connection conn(copy, qm::db::Connection::Mode::ReadOnly);
    return seconds_of([&] {
        if (as_backups_do) {
            qm::damage_in(conn);
        } else {
            conn.query_one("PRAGMA integrity_check(1)");
        }
    });
}

// The starts, the backups and the check on the file of rows.
bool compare_on_rows(int rounds, int years)
{
    const std::unique_ptr<QTemporaryDir> folder = staffed_folder(500, years);
    if (!folder) {
        return false;
    }
    Figures first;
    Figures ordinary;
    for (int round = 0; round < rounds; ++round) {
        remove_todays_copies();
        first.keep_fastest(one_start(folder->path(), false));
        ordinary.keep_fastest(one_start(folder->path(), false));
    }
    std::printf("The start on the file of rows (%.0f MB):\n",
                static_cast<double>(QFileInfo(qm::db_path()).size()) / 1e6);
    print_start("the first start of the day", first);
    print_start("an ordinary start", ordinary);
    bool within = verdict("  first start against an ordinary one (shown)", first.wall / ordinary.wall,
                          FIRST_START_LIMIT);

    const QString page_copy = QDir(folder->path()).filePath("page_copy.db");
    double backup = std::numeric_limits<double>::infinity();
    double pages = std::numeric_limits<double>::infinity();
    double plain = std::numeric_limits<double>::infinity();
    double check = std::numeric_limits<double>::infinity();
    double default_check = std::numeric_limits<double>::infinity();
    double restore_check = std::numeric_limits<double>::infinity();
    double restore_check_cpu = std::numeric_limits<double>::infinity();
    for (int round = 0; round < std::min(rounds, 3); ++round) {
        QString made;
        backup = std::min(backup, seconds_of([&made] { made = qm::backup_database(); }));
        const double cpu_before = process_cpu();
        restore_check =
            std::min(restore_check, seconds_of([&made] { qm::check_backup_file(made); }));
        restore_check_cpu = std::min(restore_check_cpu, process_cpu() - cpu_before);
        QFile::remove(made);
        QFile::remove(page_copy);
        pages = std::min(pages, seconds_of([&] {
                             qm::db::Connection live(qm::db_path(), qm::db::Connection::Mode::ReadOnly);
                             qm::db::Connection copy(page_copy);
                             qm::db::copy_pages(live, copy);
                         }));
        QFile::remove(page_copy + ".plain");
        plain = std::min(plain, seconds_of([&] { QFile::copy(qm::db_path(), page_copy + ".plain"); }));
        check = std::min(check, check_seconds(page_copy, true));
        default_check = std::min(default_check, check_seconds(page_copy, false));
    }
    std::printf("A backup of the file of rows:\n");
    std::printf("  %-34s %6.2f s\n", "backup_database (copy and check)", backup);
    std::printf("  %-34s %6.2f s\n", "SQLite's page copy alone", pages);
    std::printf("  %-34s %6.2f s\n", "a plain copy of the file", plain);
    std::printf("  %-34s %6.2f s\n", "the full check, as backups run it", check);
    std::printf("  %-34s %6.2f s\n", "the full check, SQLite's defaults", default_check);
    std::printf("  %-34s %6.2f s (CPU %.2f s)\n", "the restore's check of the backup",
                restore_check, restore_check_cpu);
    within &= verdict("  backup against the page copy alone", backup / pages, BACKUP_LIMIT);
    return within;
}

std::string history_name(int years)
{
    return years == 0 ? "a month" : years == 1 ? "a year more" : std::to_string(years) + " years more";
}

// The sign-ins at each staff count on files of a month of punches and of `years` before it.
bool compare_sign_ins(int rounds, const std::vector<int>& years)
{
    bool within = true;
    for (const int employees : {500, 2000}) {
        for (const int history : years) {
            const std::unique_ptr<QTemporaryDir> folder = staffed_folder(employees, history);
            if (!folder) {
                return false;
            }
            Child child(folder->path(), "signin", {"--rounds", QString::number(rounds)});
            double password = 0;
            double first = 0;
            double warm = std::numeric_limits<double>::infinity();
            double stall = 0;
            double memory = 0;
            int signed_in = 0;
            while (const std::optional<Child::Told> told = child.next()) {
                if (told->what == "password") {
                    password = told->value;
                } else if (told->what == "signed_in") {
                    if (signed_in++ == 0) {
                        first = told->value;
                    } else {
                        warm = std::min(warm, told->value);
                    }
                } else if (told->what == "stall") {
                    stall = told->value;
                } else if (told->what == "peak_memory") {
                    memory = told->value;
                }
            }
            const double limit = employees == 500 ? SIGN_IN_LIMIT_500 : SIGN_IN_LIMIT_2000;
            if (signed_in == 1) {
                warm = first;
            }
            const bool in_limit = std::max(first, warm) <= limit;
            std::printf("The sign-in to a painted dashboard at %d staff, %s: CPU %.0f ms the "
                        "process's first, %.0f ms the fastest after it (the password's check "
                        "%.0f ms), limit %.0f ms %s; at most %.0f MB held\n",
                        employees, history_name(history).c_str(),
                        first * 1000, warm * 1000,
                        password * 1000, limit * 1000,
                        in_limit ? "within the limit" : "OVER THE LIMIT", memory);
            std::printf("  the overview's reloading holds up the window at most %.0f ms, limit "
                        "%.0f ms %s\n",
                        stall * 1000, STALL_LIMIT * 1000,
                        stall <= STALL_LIMIT ? "within the limit" : "OVER THE LIMIT");
            within &= in_limit && stall <= STALL_LIMIT;
        }
    }
    return within;
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A child reads its arguments before any Qt application exists.
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--child") {
            const QByteArray mode(argv[i + 1]);
            if (mode == "signin") {
                const int rounds = i + 3 < argc ? std::max(1, std::atoi(argv[i + 3])) : 1;
                return run_sign_ins(argc, argv, rounds);
            }
            return run_start(argc, argv, mode == "floor");
        }
    }
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption rounds_option("rounds", "Times each side is timed.", "count", "5");
    parser.addOption(rounds_option);
    const QCommandLineOption years_option("years", "Years of punches in the file of rows.", "count",
                                          "5");
    parser.addOption(years_option);
    const QCommandLineOption rows_option("rows-only",
                                         "Times only the figures of the file of rows.");
    parser.addOption(rows_option);
    const QCommandLineOption sign_in_years_option(
        "sign-in-years", "Years of punches before the month, for each file of the sign-ins.",
        "list", "0,1,5");
    parser.addOption(sign_in_years_option);
    parser.addHelpOption();
    parser.process(app);
    const int rounds = std::max(1, parser.value(rounds_option).toInt());
    const int years = std::max(1, parser.value(years_option).toInt());

    bool within = true;
    if (!parser.isSet(rows_option)) {
        within &= compare_staff_starts(rounds);
        std::vector<int> sign_in_years;
        for (const QString& history : parser.value(sign_in_years_option).split(u',')) {
            sign_in_years.push_back(std::max(0, history.toInt()));
        }
        within &= compare_sign_ins(rounds, sign_in_years);
    }
    within &= compare_on_rows(rounds, years);
    return within ? 0 : 1;
}
