// Whether backups keep punches and saves waiting: a database of a few hundred megabytes in a
// temporary data folder, backed up back to back by this process while other processes punch
// employees in and out by number and PIN and one more adds employees, for a set time. Prints
// what each side managed and the slowest of each, and ends with status 1 when a punch, a
// save or a backup failed. Before the load it times one backup alone and the full check
// that every backup copy passes.
//
//     quillmere_backup_bench [--seconds 30] [--punchers 6] [--megabytes 300]
//
// For comparison, --rollback-journal leaves the database in the rollback-journal mode that
// it had before it kept a write-ahead log, and --no-backups runs the load without backups.

#include "data_folder.h"
#include "month_of_punches.h"

#include "base/errors.h"
#include "base/local_time.h"
#include "base/paths.h"
#include "core/backup.h"
#include "core/clocking.h"
#include "core/employees.h"
#include "db/database.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int EMPLOYEES = 500;
constexpr int CONTRACT_BYTES = 1 << 20;
const QString PIN = QStringLiteral("1234");
const QDate FILLED_FROM(2026, 11, 1);
const QDate FILLED_TO(2026, 11, 30);
// Punches are stamped from here on, a minute and a bit apart for each process, so that no
// employee is ever refused for punching twice within a minute.
const QDateTime PUNCHES_FROM = qm::wall_time(QDate(2027, 1, 4), QTime(6, 0));
constexpr int PUNCH_STEP_SECONDS = 61;

// What one side of the load managed.
struct Tally {
    qint64 made = 0;
    qint64 failed = 0;
    qint64 refused = 0;
    qint64 slowest_ms = 0;
    QString first_failure;

    void add(qint64 ms) { slowest_ms = std::max(slowest_ms, ms); }

    // One line on the standard output, read back by the parent.
    void print() const
    {
        std::printf("%lld %lld %lld %lld %s\n", static_cast<long long>(made),
                    static_cast<long long>(failed), static_cast<long long>(refused),
                    static_cast<long long>(slowest_ms), qPrintable(first_failure));
        std::fflush(stdout);
    }

    static Tally read(const QByteArray& line)
    {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        Tally tally;
        if (parts.size() < 4) {
            tally.failed = 1;
            tally.first_failure = QStringLiteral("no report from the process");
            return tally;
        }
        tally.made = parts[0].toLongLong();
        tally.failed = parts[1].toLongLong();
        tally.refused = parts[2].toLongLong();
        tally.slowest_ms = parts[3].toLongLong();
        tally.first_failure = QString::fromUtf8(parts.mid(4).join(' '));
        return tally;
    }

    void merge(const Tally& other)
    {
        made += other.made;
        failed += other.failed;
        refused += other.refused;
        slowest_ms = std::max(slowest_ms, other.slowest_ms);
        if (first_failure.isEmpty()) {
            first_failure = other.first_failure;
        }
    }
};

// Runs `work` until `deadline`, timing each run; a refusal is counted apart from a failure.
template <typename Work>
Tally keep_doing(const QDeadlineTimer& deadline, Work work)
{
    Tally tally;
    for (qint64 n = 0; !deadline.hasExpired(); ++n) {
        QElapsedTimer timer;
        timer.start();
        try {
            work(n);
            ++tally.made;
        } catch (const qm::ValueError&) {
            ++tally.refused;
        } catch (const std::exception& error) {
            ++tally.failed;
            if (tally.first_failure.isEmpty()) {
                tally.first_failure = QString::fromUtf8(error.what());
            }
        }
        tally.add(timer.elapsed());
    }
    return tally;
}

// Punches the employees E<first>.. in turn, each a step later than the one before.
Tally punch(int process, int processes, const QDeadlineTimer& deadline)
{
    const int share = EMPLOYEES / processes;
    return keep_doing(deadline, [&](qint64 n) {
        const int employee = process * share + static_cast<int>(n % share) + 1;
        const QString number = QStringLiteral("E%1").arg(employee, 4, 10, QLatin1Char('0'));
        qm::punch(number, PIN, PUNCHES_FROM.addSecs(n * PUNCH_STEP_SECONDS));
    });
}

// Adds employees, each with a PIN, as the employees page does.
Tally save(const QDeadlineTimer& deadline)
{
    return keep_doing(deadline, [](qint64 n) {
        qm::save_employee({{QStringLiteral("employee_no"), QStringLiteral("S%1").arg(n + 1)},
                           {QStringLiteral("first_name"), QStringLiteral("Saved")},
                           {QStringLiteral("last_name"), QStringLiteral("Employee%1").arg(n + 1)},
                           {QStringLiteral("pin"), PIN}},
                          QStringLiteral("bench"));
    });
}

void add_contracts(int megabytes)
{
    qm::db::Connection conn = qm::db::get_connection();
    qm::db::Transaction transaction(conn);
    const qint64 employee =
        conn.query_one("SELECT id FROM employees ORDER BY id LIMIT 1")->integer("id");
    for (int i = 0; i < megabytes; ++i) {
        conn.execute("INSERT INTO employee_documents (employee_id, file_name, content, size_bytes) "
                     "VALUES (?, 'contract.pdf', randomblob(?), ?)",
                     {employee, CONTRACT_BYTES, CONTRACT_BYTES});
    }
    transaction.commit();
}

// How long a pragma takes on the file at `path`, in milliseconds.
qint64 time_pragma(const QString& path, const char* pragma)
{
    qm::db::Connection conn(path, qm::db::Connection::Mode::ReadOnly);
    QElapsedTimer timer;
    timer.start();
    conn.query(pragma);
    return timer.elapsed();
}

// What the check of every backup copy costs: one backup alone, then SQLite's full integrity
// check, which every copy passes before it is kept, and its quick check, on that copy.
void time_the_checks()
{
    QElapsedTimer timer;
    timer.start();
    const QString copy = qm::backup_database();
    const qint64 backup_ms = timer.elapsed();
    std::printf("One backup alone: %lld ms, of which the full check of the copy: %lld ms "
                "(SQLite's quick check would take %lld ms)\n\n",
                static_cast<long long>(backup_ms),
                static_cast<long long>(time_pragma(copy, "PRAGMA integrity_check(1)")),
                static_cast<long long>(time_pragma(copy, "PRAGMA quick_check")));
    std::fflush(stdout);
    QFile::remove(copy);
}

double megabytes_of(const QString& path)
{
    return static_cast<double>(QFileInfo(path).size()) / (1 << 20);
}

void report(const char* what, const Tally& tally)
{
    std::printf("%-9s %6lld made, %lld failed, %lld refused; slowest %lld ms\n", what,
                static_cast<long long>(tally.made), static_cast<long long>(tally.failed),
                static_cast<long long>(tally.refused), static_cast<long long>(tally.slowest_ms));
    if (!tally.first_failure.isEmpty()) {
        std::printf("          first failure: %s\n", qPrintable(tally.first_failure));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption seconds_option("seconds", "How long the load runs.", "s", "30");
    const QCommandLineOption punchers_option("punchers", "Punching processes.", "n", "6");
    const QCommandLineOption megabytes_option("megabytes", "Contracts stored, in MB.", "mb", "300");
    const QCommandLineOption rollback_option("rollback-journal", "Keep the rollback journal.");
    const QCommandLineOption no_backups_option("no-backups", "Run the load without backups.");
    const QCommandLineOption punch_option("punch", "(internal) punch as process k.", "k");
    const QCommandLineOption save_option("save", "(internal) add employees.");
    parser.addOptions({seconds_option, punchers_option, megabytes_option, rollback_option,
                       no_backups_option, punch_option, save_option});
    parser.addHelpOption();
    parser.process(app);
    const int seconds = parser.value(seconds_option).toInt();
    const int punchers = std::max(1, parser.value(punchers_option).toInt());
    const QDeadlineTimer deadline(seconds * 1000);

    if (parser.isSet(punch_option)) {
        punch(parser.value(punch_option).toInt(), punchers, deadline).print();
        return 0;
    }
    if (parser.isSet(save_option)) {
        save(deadline).print();
        return 0;
    }

    QTemporaryDir folder;
    if (!qm::bench::use_data_folder(folder)) {
        return 2;
    }
    const qm::bench::FilledCounts counts = qm::bench::fill_month(EMPLOYEES, FILLED_FROM, FILLED_TO);
    add_contracts(parser.value(megabytes_option).toInt());
    if (parser.isSet(rollback_option)) {
        qm::db::Connection conn = qm::db::get_connection();
        conn.exec("PRAGMA journal_mode = DELETE");
    }
    std::printf("Database: %.0f MB (%d employees, %d clock rows, %s contracts of 1 MB), %s\n",
                megabytes_of(qm::db_path()), counts.employees, counts.clock_rows,
                qPrintable(parser.value(megabytes_option)),
                parser.isSet(rollback_option) ? "rollback journal" : "write-ahead log");
    const bool backing_up = !parser.isSet(no_backups_option);
    if (backing_up) {
        time_the_checks();
    }
    std::printf("Load: %d punching processes and 1 saving process for %d s, %s\n\n", punchers,
                seconds, backing_up ? "back-to-back backups" : "no backups");
    std::fflush(stdout);

    std::vector<std::unique_ptr<QProcess>> workers;
    const auto start = [&](const QStringList& arguments) {
        auto worker = std::make_unique<QProcess>();
        worker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        worker->start(QCoreApplication::applicationFilePath(),
                      arguments + QStringList{"--seconds", QString::number(seconds), "--punchers",
                                              QString::number(punchers)});
        workers.push_back(std::move(worker));
    };
    for (int k = 0; k < punchers; ++k) {
        start({"--punch", QString::number(k)});
    }
    start({"--save"});

    // Back-to-back copies for as long as the others run; each is removed once made, to
    // spare the disk.
    Tally backups;
    double largest_log_mb = 0;
    std::vector<qint64> backup_ms;
    const QDeadlineTimer backups_end(seconds * 1000);
    while (backing_up && !backups_end.hasExpired()) {
        QElapsedTimer timer;
        timer.start();
        try {
            QFile::remove(qm::backup_database());
            ++backups.made;
        } catch (const std::exception& error) {
            ++backups.failed;
            if (backups.first_failure.isEmpty()) {
                backups.first_failure = QString::fromUtf8(error.what());
            }
        }
        backups.add(timer.elapsed());
        backup_ms.push_back(timer.elapsed());
        largest_log_mb = std::max(largest_log_mb, megabytes_of(qm::db_path() + "-wal"));
    }

    Tally punches;
    Tally saves;
    for (std::size_t i = 0; i < workers.size(); ++i) {
        workers[i]->waitForFinished(-1);
        const Tally tally = Tally::read(workers[i]->readAllStandardOutput());
        (i + 1 == workers.size() ? saves : punches).merge(tally);
    }
    report("punches", punches);
    report("saves", saves);
    report("backups", backups);
    if (!backup_ms.empty()) {
        std::sort(backup_ms.begin(), backup_ms.end());
        std::printf("          a backup took %lld to %lld ms (median %lld ms)\n",
                    static_cast<long long>(backup_ms.front()),
                    static_cast<long long>(backup_ms.back()),
                    static_cast<long long>(backup_ms[backup_ms.size() / 2]));
    }
    std::printf("largest write-ahead log seen: %.1f MB\n\n", largest_log_mb);
    std::printf("slowest punch: %lld ms\n", static_cast<long long>(punches.slowest_ms));
    const bool clean = punches.failed == 0 && saves.failed == 0 && backups.failed == 0;
    std::printf("%s\n", clean ? "no punch, save or backup failed" : "SOME FAILED");
    return clean ? 0 : 1;
}
