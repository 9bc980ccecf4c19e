/*
 * Builds database files, bad and good, and runs check_backup_file and restore_database over them,
 * comparing refusals word for word and files byte for byte. The first test offers files that must
 * be refused and then shows that the folder, the backups directory and the live database are
 * unchanged. The second restores older or unusual files and runs the start-up step after each. The
 * third fills the live database through the program's own functions, backs it up and compares the
 * rows after each restore. The last offers the live file itself, by its path and through links.
 */
#include "core/restore_check.h"

#include "base/errors.h"
#include "base/local_time.h"
#include "base/paths.h"
#include "core/access.h"
#include "core/backup.h"
#include "core/clock_records.h"
#include "core/clocking.h"
#include "core/contracts.h"
#include "core/fingerprint.h"
#include "core/fingerprint_matching.h"
#include "core/leave.h"
#include "core/payroll.h"
#include "core/settings.h"
#include "core/users.h"
#include "db/database.h"
#include "db/schema_shape.h"
#include "db/secrets.h"

#include "support/backup_folder.h"
#include "support/damaged_index.h"
#include "support/fake_scanner.h"
#include "support/files.h"
#include "support/from_text.h"
#include "support/refusal.h"
#include "support/seed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace qm {
namespace {

// A digest and a salt of the form the program stores.
#define DIGEST "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
// Both are macros, not constants, so that they join with the SQL literals on either side when the
// compiler concatenates adjacent strings. DIGEST has 64 lower-case hex digits and SALT 32;
// user_digest.db is refused for holding the same digest passed through upper().
#define SALT "0123456789abcdef0123456789abcdef"

// The helpers are static and work only on the path they are given, so building or reading a
// candidate touches neither the fixture's state nor the live database.
class RestoreCheckTest : public test::BackupFolderTest {
protected:
    // A database with the program's whole schema and one employee numbered `number`, then
    // `sql` run on it.
    static void make_database(const QString& path, const QString& number, const char* sql = "")
    {
        // SQLite enforces foreign keys only on a connection that has turned them on. The orphan
        // cases depend on that being off here: with it on, a punch for employee 2 would fail on
        // insert and the file could not be built.
        db::Connection conn(path);
        db::Transaction transaction(conn);
        db::upgrade_schema(conn);
        // Columns not named here take their defaults, which gives an employee that passes the
        // check until `sql` spoils something. As the first row of its table it gets id 1, so the
        // cases write 1 for an employee who exists and 2 or 7 for one who does not.
        conn.execute("INSERT INTO employees (employee_no, first_name, last_name, pin_hash, "
                     "pin_salt) VALUES (?, 'Ann', 'Bee', '" DIGEST "', '" SALT "')",
                     {number});
        // Runs once the employee is stored, so a case can UPDATE employees without a WHERE clause.
        // The string may hold several statements, and values are written into its text because
        // nothing is bound here.
        conn.exec(sql);
        transaction.commit();
    }

    // Every file of the folder, hidden ones too, with its bytes.
    static std::map<QString, QByteArray> contents_of(const QString& folder)
    {
        // Keyed by file name, so two results are equal only if the same names hold the same bytes.
        // Directories are filtered out, so folder.db does not appear.
        std::map<QString, QByteArray> contents;
        for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile file(info.filePath());
            // A file that can't be opened is recorded as "?" instead of being dropped, so its name
            // still counts in the comparison.
            contents[info.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : "?";
        }
        return contents;
    }
};

// The refusal for files that lack the basic make-up of a backup. Refusals that can point at a
// table or a row begin with the same words but go on after a colon, and are spelled out with their
// cases.
const char NOT_A_BACKUP[] = "That file is not a Quillmere backup.";
// For files that are databases but whose inside is broken: an overwritten page, or an index at
// odds with its table. Text that is no database gets the refusal above instead.
const char DAMAGED[] = "That file is damaged and cannot be restored.";
const char IN_USE[] = "That file is the database in use. Please choose a backup copy.";

// Candidates are built first, then matched by file name with the exact refusal. A new defect needs
// both a file and an entry in `cases`: a file without an entry is checked by nothing, and an entry
// without a file is just another missing.db.
TEST_F(RestoreCheckTest, RefusesFilesThatCannotServeAndWritesNothingBesideThem)
{
    const QString folder = candidates();
    const auto write = [&](const char* name, const QByteArray& bytes) {
        test::write_file(join_path(folder, QString::fromLatin1(name)), bytes);
    };
    // Makes a database holding only what `sql` creates, without the program's schema that
    // make_database lays down first.
    const auto build = [&](const char* name, const char* sql) {
        db::Connection conn(join_path(folder, QString::fromLatin1(name)));
        conn.exec(sql);
    };
    write("text.db", "just some text, not a database at all\n");
    // SQLite opens a file of no bytes as a valid, empty database, so a failed open can't be what
    // tells this one apart.
    write("empty.db", QByteArray());
    // A directory under a database's name: the path exists but holds no file to read. The
    // missing.db of the cases has no counterpart here, as it stands for a path with nothing at it.
    QDir().mkpath(join_path(folder, "folder.db"));
    // The table names are right but the columns are not, so the names alone don't make a backup.
    build("bare_tables.db", "CREATE TABLE users (x); CREATE TABLE employees (x);"
                            "CREATE TABLE clock_events (x);");
    // One of the three tables that a file can't do without. The second test drops the other tables
    // in three_tables.db, and that file is accepted.
    make_database(join_path(folder, "no_clock.db"), "E1", "DROP TABLE clock_events;");
    // The tables are whole here; the view by itself is enough for the plain refusal.
    make_database(join_path(folder, "view.db"), "E1", "CREATE VIEW v AS SELECT 1;");
    // A trigger travels inside the file and runs within later statements: with this one restored,
    // adding the next account would empty the employees table.
    make_database(join_path(folder, "trigger.db"), "E1",
                  "CREATE TRIGGER t AFTER INSERT ON users BEGIN DELETE FROM employees; END;");
    // The index goes first because SQLite won't drop a column that an index uses. A missing index
    // is accepted, as unindexed.db shows in the second test, so the refusal here comes from the
    // column.
    make_database(join_path(folder, "unvoidable.db"), "E1",
                  "DROP INDEX idx_clock_hours; ALTER TABLE clock_events DROP COLUMN voided;");
    // Unlike the later employee columns, whose absence older.db is forgiven in the second test, a
    // users table without this column bars the restore.
    make_database(join_path(folder, "no_active_flag.db"), "E1",
                  "ALTER TABLE users DROP COLUMN is_active;");
    // Files after which every punch would fail.
    make_database(join_path(folder, "one_punch_each.db"), "E1",
                  "CREATE UNIQUE INDEX one_punch ON clock_events (employee_id);");
    const auto edit_clock_events = [](const char* from, const char* to) {
        // Both texts land inside single-quoted SQL literals, so a quote within them is doubled:
        // ''TERMINAL'' in the argument becomes 'TERMINAL' in the table's definition.
        return QStringLiteral("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                              "replace(sql, '%1', '%2') WHERE name = 'clock_events';")
            .arg(QString::fromLatin1(from), QString::fromLatin1(to))
            .toStdString();
    };
    // The added CHECK turns away rows whose source is TERMINAL. The pointer from c_str() belongs
    // to a temporary std::string, which lives until the whole call of make_database has ended.
    make_database(join_path(folder, "no_terminal.db"), "E1",
                  edit_clock_events("void_reason TEXT", "void_reason TEXT, "
                                                        "CHECK (source <> ''TERMINAL'')")
                      .c_str());
    // The column now refers to a table that does not exist. On a connection that enforces foreign
    // keys, SQLite then fails the insert of a punch because it can't find the parent table.
    make_database(join_path(folder, "no_staff.db"), "E1",
                  edit_clock_events("REFERENCES employees(id)", "REFERENCES staff(id)").c_str());
    // Even an empty table is refused if the program does not make it. The two names also cover the
    // article in the message: "a notes table" but "an evil table".
    make_database(join_path(folder, "extra_table.db"), "E1", "CREATE TABLE notes (x);");
    make_database(join_path(folder, "evil_table.db"), "E1", "CREATE TABLE evil (x);");
    // The same columns, stored or typed in another way.
    make_database(join_path(folder, "strict.db"), "E1",
                  "DROP TABLE settings;"
                  "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT) STRICT;");
    // Comparing column names and types would not show this difference, yet it matters to queries:
    // a table without rowids has no rowid to sort by, so the ORDER BY rowid in every_row would
    // fail on it.
    make_database(join_path(folder, "without_rowid.db"), "E1",
                  "DROP TABLE settings;"
                  "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;");
    // A final run whose line can't be listed.
    make_database(join_path(folder, "bad_snapshot.db"), "E1",
                  "INSERT INTO pay_runs (frequency, start_date, end_date, pay_date, status) "
                  "VALUES ('MONTHLY', '2026-11-01', '2026-11-30', '2026-11-30', 'FINAL');"
                  "INSERT INTO pay_lines (run_id, employee_id, snapshot) "
                  "VALUES (1, 1, '{\"net_pay\": \"100.00\"}');");
    // A run that the payroll page could not list.
    make_database(join_path(folder, "bad_run_date.db"), "E1",
                  "INSERT INTO pay_runs (frequency, start_date, end_date, pay_date) "
                  "VALUES ('MONTHLY', '1 November 2026', '2026-11-30', '2026-11-30');");
    // Rows that the program could not read where it reads them.
    struct Unreadable {
        // Serves as the file's name and as the key that ties it to its refusal in `cases`.
        const char* name;
        // Run on a database that is good until then. SQLite keeps a value that does not fit a
        // column's declared type instead of failing, which is how 5.5 gets into a column of whole
        // numbers.
        const char* sql;
    };
    // The refusal has to name the right row: bad_clock_time.db stores a good punch before the bad
    // one, so it must say row 2, and line_employee_orphan.db likewise fails at its second line.
    // Rows of settings are named by their key, rows of sqlite_sequence by their table. Some
    // figures probe conversion: 9223372036854775807 and -9223372036854775808 are the bounds of a
    // 64-bit integer, and 9e999 is past the range of a double, so it is stored as infinity and
    // reported as 'inf'.
    const Unreadable unreadable[] = {
        {"bad_setting.db", "INSERT INTO settings VALUES ('max_shift_hours', 'abc');"},
        {"bad_switch.db", "INSERT INTO settings VALUES ('company_name', 'Acme'), "
                          "('tea_paid', 'yes');"},
        {"bad_clock_time.db", "INSERT INTO clock_events (employee_id, event_time, event_type) "
                              "VALUES (1, '2026-11-02 07:30:00', 'IN'), (1, 'garbage', 'OUT');"},
        {"bad_break_end.db", "INSERT INTO break_events (employee_id, break_type, start_time, "
                             "end_time) VALUES (1, 'TEA', '2026-11-02 10:00:00', "
                             "'2026-11-02 10:15');"},
        // The hours take an empty end for none, but no program of ours stores one.
        {"empty_break_end.db", "INSERT INTO break_events (employee_id, break_type, start_time, "
                               "end_time) VALUES (1, 'TEA', '2026-11-02 10:00:00', '');"},
        {"bad_leave_day.db", "INSERT INTO leave_records (employee_id, leave_type, start_date, "
                             "end_date, days) VALUES (1, 'SICK', '2026-11-02', '2026-11-31', 1);"},
        {"bad_pay_rate.db", "UPDATE employees SET pay_rate = 'R 40';"},
        {"bad_work_days.db", "UPDATE employees SET work_days = 5.5;"},
        {"bad_frequency.db", "UPDATE employees SET pay_frequency = 'YEARLY';"},
        {"bad_start_date.db", "UPDATE employees SET start_date = '2026/01/06';"},
        {"bad_members.db", "UPDATE employees SET medical_members = 9223372036854775807;"},
        {"bad_balance.db", "UPDATE employees SET opening_annual = -9.2e18;"},
        {"long_rule.db", "INSERT INTO settings VALUES "
                         "('overtime_rate', '1.00000000000000000000000000001');"},
        // Accounts that no one could sign in with.
        {"user_role.db", "INSERT INTO users (username, password_hash, salt, role) "
                         "VALUES ('ann', '" DIGEST "', '" SALT "', 'Admin');"},
        {"user_flag.db", "INSERT INTO users (username, password_hash, salt, role, is_active) "
                         "VALUES ('ann', '" DIGEST "', '" SALT "', 'admin', 2);"},
        {"user_digest.db", "INSERT INTO users (username, password_hash, salt, role) "
                           "VALUES ('ann', upper('" DIGEST "'), '" SALT "', 'admin');"},
        {"user_salt.db", "INSERT INTO users (username, password_hash, salt, role) "
                         "VALUES ('ann', '" DIGEST "', '', 'admin');"},
        {"user_name.db", "INSERT INTO users (username, password_hash, salt, role) "
                         "VALUES ('Ann', '" DIGEST "', '" SALT "', 'admin');"},
        {"no_admin.db", "INSERT INTO users (username, password_hash, salt, role, is_active) "
                        "VALUES ('ann', '" DIGEST "', '" SALT "', 'admin', 0), "
                        "('bob', '" DIGEST "', '" SALT "', 'manager', 1);"},
        // Tables whose next row could never be numbered.
        {"clock_numbers.db", "INSERT INTO sqlite_sequence VALUES "
                             "('clock_events', 9223372036854775807);"},
        {"audit_numbers.db", "INSERT INTO audit_log (id, action) "
                             "VALUES (9223372036854775807, 'Employee added');"},
        // Draft lines that could not be listed, and a draft that ends before it starts.
        {"draft_amount.db", "INSERT INTO pay_runs (frequency, start_date, end_date, pay_date) "
                            "VALUES ('MONTHLY', '2026-11-01', '2026-11-30', '2026-11-30');"
                            "INSERT INTO pay_lines (run_id, employee_id, allowance) "
                            "VALUES (1, 1, 'abc');"},
        {"draft_huge.db", "INSERT INTO pay_runs (frequency, start_date, end_date, pay_date) "
                          "VALUES ('MONTHLY', '2026-11-01', '2026-11-30', '2026-11-30');"
                          "INSERT INTO pay_lines (run_id, employee_id, bonus) "
                          "VALUES (1, 1, '1e400');"},
        {"draft_backwards.db", "INSERT INTO pay_runs (frequency, start_date, end_date, "
                               "pay_date) VALUES ('MONTHLY', '2026-11-30', '2026-11-01', "
                               "'2026-11-30');"},
        // Employees who could not punch, or whose figures are past their kind.
        {"no_number.db", "UPDATE employees SET employee_no = '';"},
        {"bad_pin.db", "UPDATE employees SET pin_salt = 'salt';"},
        {"bad_flag.db", "UPDATE employees SET uif_exempt = 2;"},
        {"bad_template.db", "INSERT INTO fingerprint_templates (employee_id, finger, template) "
                            "VALUES (1, 'Right index', 'not a token');"},
        {"huge_work_days.db", "UPDATE employees SET work_days = 1e308;"},
        {"endless_hours.db", "UPDATE employees SET weekly_hours = 9e999;"},
        {"many_work_days.db", "UPDATE employees SET work_days = 100;"},
        {"least_work_days.db", "UPDATE employees SET work_days = -9223372036854775808;"},
        // The last number the next row can take.
        {"clock_numbers_at_limit.db", "INSERT INTO sqlite_sequence VALUES "
                                      "('clock_events', 9007199254740991);"},
        // Records that the hours, the leave and the pay would leave out, or count wrongly.
        {"clock_voided.db", "INSERT INTO clock_events (employee_id, event_time, event_type, "
                            "voided) VALUES (1, '2026-11-02 07:30:00', 'IN', 'abc');"},
        {"break_voided.db", "INSERT INTO break_events (employee_id, break_type, start_time, "
                            "voided) VALUES (1, 'TEA', '2026-11-02 10:00:00', 1.5);"},
        {"leave_voided.db", "INSERT INTO leave_records (employee_id, leave_type, start_date, "
                            "end_date, days, voided) VALUES (1, 'SICK', '2026-11-02', "
                            "'2026-11-02', 1, 0.5);"},
        {"leave_certificate.db", "INSERT INTO leave_records (employee_id, leave_type, "
                                 "start_date, end_date, days, certificate_seen) VALUES (1, "
                                 "'SICK', '2026-11-02', '2026-11-02', 1, 1e3);"},
        {"half_flag.db", "UPDATE employees SET works_sundays = 0.5;"},
        {"leave_days_text.db", "INSERT INTO leave_records (employee_id, leave_type, start_date, "
                               "end_date, days) VALUES (1, 'ANNUAL', '2026-11-02', "
                               "'2026-11-06', 'abc');"},
        {"leave_days_huge.db", "INSERT INTO leave_records (employee_id, leave_type, start_date, "
                               "end_date, days) VALUES (1, 'ANNUAL', '2026-11-02', "
                               "'2026-11-06', 1e9);"},
        {"leave_backwards.db", "INSERT INTO leave_records (employee_id, leave_type, start_date, "
                               "end_date, days) VALUES (1, 'ANNUAL', '2026-11-06', "
                               "'2026-11-02', 3.5);"},
        // Rows whose employee or run is not there.
        {"clock_employee_text.db", "INSERT INTO clock_events (employee_id, event_time, "
                                   "event_type) VALUES ('abc', '2026-11-02 07:30:00', 'IN');"},
        {"clock_orphan.db", "INSERT INTO clock_events (employee_id, event_time, event_type) "
                            "VALUES (2, '2026-11-02 07:30:00', 'IN');"},
        {"break_orphan.db", "INSERT INTO break_events (employee_id, break_type, start_time) "
                            "VALUES (2, 'TEA', '2026-11-02 10:00:00');"},
        {"leave_orphan.db", "INSERT INTO leave_records (employee_id, leave_type, start_date, "
                            "end_date, days) VALUES (2, 'SICK', '2026-11-02', '2026-11-02', 1);"},
        {"contract_orphan.db", "INSERT INTO employee_documents (employee_id, file_name, content, "
                               "size_bytes) VALUES (2, 'contract.pdf', x'25504446', 4);"},
        {"template_orphan.db", "INSERT INTO fingerprint_templates (employee_id, finger, template) "
                               "VALUES (2, 'Right index', 'not a token');"},
        {"line_run_orphan.db", "INSERT INTO pay_lines (run_id, employee_id) VALUES (9, 1);"},
        {"line_employee_orphan.db",
         "INSERT INTO pay_runs (frequency, start_date, end_date, pay_date) "
         "VALUES ('MONTHLY', '2026-11-01', '2026-11-30', '2026-11-30');"
         "INSERT INTO pay_lines (run_id, employee_id) VALUES (1, 1), (1, 7);"},
    };
    // All files are finished before the first check runs, because the folder's contents are
    // recorded once for the whole list of cases.
    for (const Unreadable& u : unreadable) {
        make_database(join_path(folder, QString::fromLatin1(u.name)), "E1", u.sql);
    }
    // An index that no longer matches its table.
    make_database(join_path(folder, "damaged_index.db"), "E1",
                  "INSERT INTO clock_events (employee_id, event_time, event_type) "
                  "VALUES (1, '2026-11-02 07:30:00', 'IN');");
    // The punch stored above gives the clock index an entry that can stop matching its table.
    test::damage_clock_index(join_path(folder, "damaged_index.db"));
    // A page in the middle of the file overwritten.
    const QString damaged = join_path(folder, "damaged.db");
    make_database(damaged, "E1");
    {
        // The connection has a block of its own so that it is gone before the file's bytes are
        // changed underneath it.
        db::Connection conn(damaged);
        db::Transaction transaction(conn);
        // 300 rows of 500 characters come to about 150,000 bytes, more than 36 pages of 4096. The
        // middle of the file therefore lies well away from the first page, whose header is what
        // makes it recognisable as a database.
        for (int i = 0; i < 300; ++i) {
            conn.execute("INSERT INTO audit_log (action, detail) VALUES ('Employee added', ?)",
                         {QString(500, u'x')});
        }
        transaction.commit();
    }
    {
        // QFile buffers what it writes. Leaving the block closes the file, so the bytes are on
        // disk before the checks read them.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Whole-number division rounds the middle down to the start of a page. A file of 200,704
        // bytes has its middle at 100,352; divided by 4096 that is 24, and 24 * 4096 is 98,304.
        // One page is replaced whole and the file keeps its size.
        ASSERT_TRUE(file.seek(file.size() / 2 / 4096 * 4096));
        // The first byte of a table or index page tells SQLite its kind, and 0xA5 is not one of
        // the kinds. The header on the first page stays intact, so the file still counts as a
        // database and the refusal is DAMAGED, not NOT_A_BACKUP.
        file.write(QByteArray(4096, '\xa5'));
    }

    struct Case {
        const char* name;
        // A std::string, unlike `name`, because many of the texts are put together with UNREADABLE
        // at run time.
        std::string refusal;
    };
    // One text for three differences: a unique index, a CHECK and a foreign key to another table.
    // It says which table differs but not how.
    const std::string CHANGED_CLOCK_EVENTS = "That file is not a Quillmere backup: its "
                                             "clock_events table is not made the way "
                                             "Quillmere makes it.";
    // Shared by the two files whose settings table differs in its options, STRICT and WITHOUT
    // ROWID.
    const std::string CHANGED_SETTINGS = "That file is not a Quillmere backup: its settings "
                                         "table is not made the way Quillmere makes it.";
    // The start of refusals about a single row. The table, the row and the reason follow, as in
    // "settings row tea_paid does not read: ...".
    const std::string UNREADABLE = "That file is not a Quillmere backup: its ";
    // Some entries fix which check speaks first. user_role.db has no administrator either, but the
    // refusal is about the role 'Admin'. template_orphan.db holds the same unreadable template as
    // bad_template.db, but its missing employee is named. Values are quoted as they were stored,
    // not as the SQL wrote them: 1e3 comes back as '1000'. In leave_days_huge.db the limit is the
    // number of dates covered, 2 to 6 November, both included, which is 5 days.
    const std::vector<Case> cases = {
        {"text.db", NOT_A_BACKUP},
        {"empty.db", NOT_A_BACKUP},
        {"missing.db", NOT_A_BACKUP},
        {"folder.db", NOT_A_BACKUP},
        {"bare_tables.db", NOT_A_BACKUP},
        {"no_clock.db", NOT_A_BACKUP},
        {"view.db", NOT_A_BACKUP},
        {"trigger.db", NOT_A_BACKUP},
        {"unvoidable.db",
         "That file is not a Quillmere backup: its clock_events table has no voided column."},
        {"no_active_flag.db",
         "That file is not a Quillmere backup: its users table has no is_active column."},
        {"one_punch_each.db", CHANGED_CLOCK_EVENTS},
        {"no_terminal.db", CHANGED_CLOCK_EVENTS},
        {"no_staff.db", CHANGED_CLOCK_EVENTS},
        {"extra_table.db",
         "That file is not a Quillmere backup: it has a notes table, which Quillmere does not "
         "make."},
        {"evil_table.db",
         "That file is not a Quillmere backup: it has an evil table, which Quillmere does not "
         "make."},
        {"strict.db", CHANGED_SETTINGS},
        {"without_rowid.db", CHANGED_SETTINGS},
        {"bad_snapshot.db", UNREADABLE + "pay_lines row 1 does not read: A pay line "
                                        "snapshot has no record 'employee'."},
        {"bad_run_date.db", UNREADABLE + "pay_runs row 1 does not read: Pay run 1 has the date "
                                         "'1 November 2026', which does not read."},
        {"bad_setting.db", UNREADABLE + "settings row max_shift_hours does not read: Longest "
                                        "shift must be a number."},
        {"bad_switch.db",
         UNREADABLE + "settings row tea_paid does not read: The setting tea_paid must be 1 or 0."},
        {"bad_clock_time.db", UNREADABLE + "clock_events row 2 does not read: time data 'garbage' "
                                           "does not match format '%Y-%m-%d %H:%M:%S'."},
        {"bad_break_end.db", UNREADABLE + "break_events row 1 does not read: time data "
                                          "'2026-11-02 10:15' does not match format "
                                          "'%Y-%m-%d %H:%M:%S'."},
        {"empty_break_end.db", UNREADABLE + "break_events row 1 does not read: time data '' "
                                            "does not match format '%Y-%m-%d %H:%M:%S'."},
        {"bad_leave_day.db", UNREADABLE + "leave_records row 1 does not read: Leave record 1 has "
                                          "the date '2026-11-31', which does not read."},
        {"bad_pay_rate.db", UNREADABLE + "employees row 1 does not read: employees.pay_rate holds "
                                         "'R 40', which is not a number."},
        {"bad_work_days.db", UNREADABLE + "employees row 1 does not read: employees.work_days "
                                          "holds '5.5', which is not a whole number."},
        {"bad_frequency.db", UNREADABLE + "employees row 1 does not read: employees.pay_frequency "
                                          "holds 'YEARLY', which is not one of its codes."},
        {"bad_start_date.db", UNREADABLE + "employees row 1 does not read: The start date must "
                                           "look like 2026-11-04."},
        {"bad_members.db", UNREADABLE + "employees row 1 does not read: Medical scheme members "
                                        "can't be more than 99."},
        {"bad_balance.db", UNREADABLE + "employees row 1 does not read: Leave balances must be "
                                        "between -10000 and 10000 days."},
        {"long_rule.db", UNREADABLE + "settings row overtime_rate does not read: Overtime rate "
                                      "must have at most 28 digits."},
        {"user_role.db", UNREADABLE + "users row 1 does not read: users.role holds 'Admin', "
                                      "which is not one of its codes."},
        {"user_flag.db", UNREADABLE + "users row 1 does not read: users.is_active holds '2', "
                                      "which is not 1 or 0."},
        {"user_digest.db", UNREADABLE + "users row 1 does not read: The password digest and "
                                        "salt of user ann are not of the form the program "
                                        "stores."},
        {"user_salt.db", UNREADABLE + "users row 1 does not read: The password digest and salt "
                                      "of user ann are not of the form the program stores."},
        {"user_name.db", UNREADABLE + "users row 1 does not read: users.username holds 'Ann', "
                                      "which is not a user name as accounts are stored."},
        {"no_admin.db", "That file is not a Quillmere backup: its users table has no active "
                        "administrator."},
        {"clock_numbers.db", UNREADABLE + "sqlite_sequence row clock_events does not read: The "
                                          "next clock_events row would be numbered past "
                                          "9007199254740991, the largest number the program "
                                          "gives."},
        {"audit_numbers.db", UNREADABLE + "sqlite_sequence row audit_log does not read: The next "
                                          "audit_log row would be numbered past "
                                          "9007199254740991, the largest number the program "
                                          "gives."},
        {"draft_amount.db", UNREADABLE + "pay_lines row 1 does not read: Amounts must be "
                                         "numbers."},
        {"draft_huge.db", UNREADABLE + "pay_lines row 1 does not read: Amounts must be numbers."},
        {"draft_backwards.db", UNREADABLE + "pay_runs row 1 does not read: Pay run 1 covers "
                                            "2026-11-30 to 2026-11-01, which is no period of a "
                                            "pay run."},
        {"no_number.db", UNREADABLE + "employees row 1 does not read: Employee number is "
                                      "required."},
        {"bad_pin.db", UNREADABLE + "employees row 1 does not read: The PIN digest and salt of "
                                    "employee E1 are not of the form the program stores."},
        {"bad_flag.db", UNREADABLE + "employees row 1 does not read: employees.uif_exempt holds "
                                     "'2', which is not 1 or 0."},
        {"bad_template.db", UNREADABLE + "fingerprint_templates row 1 does not read: The "
                                         "template is not an encrypted fingerprint template."},
        {"huge_work_days.db", UNREADABLE + "employees row 1 does not read: employees.work_days "
                                           "holds '1e+308', which is not a whole number."},
        {"endless_hours.db", UNREADABLE + "employees row 1 does not read: employees.weekly_hours "
                                          "holds 'inf', which is not a number."},
        {"many_work_days.db", UNREADABLE + "employees row 1 does not read: Work days a week must "
                                           "be from 1 to 7."},
        {"least_work_days.db", UNREADABLE + "employees row 1 does not read: Work days a week "
                                            "must be from 1 to 7."},
        {"clock_numbers_at_limit.db",
         UNREADABLE + "sqlite_sequence row clock_events does not read: The next clock_events "
                      "row would be numbered past 9007199254740991, the largest number the "
                      "program gives."},
        {"clock_voided.db", UNREADABLE + "clock_events row 1 does not read: clock_events.voided "
                                         "holds 'abc', which is not 1 or 0."},
        {"break_voided.db", UNREADABLE + "break_events row 1 does not read: break_events.voided "
                                         "holds '1.5', which is not 1 or 0."},
        {"leave_voided.db", UNREADABLE + "leave_records row 1 does not read: "
                                         "leave_records.voided holds '0.5', which is not 1 or "
                                         "0."},
        {"leave_certificate.db", UNREADABLE + "leave_records row 1 does not read: "
                                              "leave_records.certificate_seen holds '1000', "
                                              "which is not 1 or 0."},
        {"half_flag.db", UNREADABLE + "employees row 1 does not read: employees.works_sundays "
                                      "holds '0.5', which is not 1 or 0."},
        {"leave_days_text.db", UNREADABLE + "leave_records row 1 does not read: Leave record 1 "
                                            "takes 'abc' days, which is not a number."},
        {"leave_days_huge.db", UNREADABLE + "leave_records row 1 does not read: Leave record 1 "
                                            "takes 1e+09 days from 2026-11-02 to 2026-11-06, "
                                            "more than the 5 days of those dates."},
        {"leave_backwards.db", UNREADABLE + "leave_records row 1 does not read: Leave record 1 "
                                            "ends on 2026-11-02, before it starts on "
                                            "2026-11-06."},
        {"clock_employee_text.db", UNREADABLE + "clock_events row 1 does not read: The employee "
                                                "it belongs to (id abc) is not in the file."},
        {"clock_orphan.db", UNREADABLE + "clock_events row 1 does not read: The employee it "
                                         "belongs to (id 2) is not in the file."},
        {"break_orphan.db", UNREADABLE + "break_events row 1 does not read: The employee it "
                                         "belongs to (id 2) is not in the file."},
        {"leave_orphan.db", UNREADABLE + "leave_records row 1 does not read: The employee it "
                                         "belongs to (id 2) is not in the file."},
        {"contract_orphan.db", UNREADABLE + "employee_documents row 1 does not read: The "
                                            "employee it belongs to (id 2) is not in the file."},
        {"template_orphan.db", UNREADABLE + "fingerprint_templates row 1 does not read: The "
                                            "employee it belongs to (id 2) is not in the file."},
        {"line_run_orphan.db", UNREADABLE + "pay_lines row 1 does not read: The pay run it "
                                            "belongs to (id 9) is not in the file."},
        {"line_employee_orphan.db", UNREADABLE + "pay_lines row 2 does not read: The employee "
                                                 "it belongs to (id 7) is not in the file."},
        {"damaged.db", DAMAGED},
        {"damaged_index.db", DAMAGED},
    };
    // The live database gets a row of its own before its bytes are read, so the comparison at the
    // end has a record to protect.
    add_audit_line("Employee added");
    const QByteArray live = test::file_bytes(db_path());
    // Taken after the last candidate is built and before the first check, so a later difference
    // can only come from the checks and restores.
    const std::map<QString, QByteArray> chosen = contents_of(folder);
    for (const Case& c : cases) {
        const QString path = join_path(folder, QString::fromLatin1(c.name));
        // refusal_of turns the outcome into text. A file that is let through gives "<accepted>",
        // so the failure shows that in place of the refusal expected.
        EXPECT_EQ(test::refusal_of([&] { check_backup_file(path); }), c.refusal) << c.name;
        // Counts the calls of the function handed to restore_database. It starts again at 0 for
        // each file, so a call is blamed on the file that caused it.
        int told = 0;
        // The restore has to refuse on its own account: it gets nothing from the check before it
        // but the same path.
        EXPECT_EQ(test::refusal_of([&] { restore_database(path, [&] { ++told; }); }), c.refusal)
            << c.name;
        // The refusal must come before the restore reaches the point where it calls back.
        EXPECT_EQ(told, 0) << c.name;
    }
    // Opening a database can be enough for SQLite to put a -wal, -shm or -journal file beside it.
    // Such a file would appear here as an extra name.
    EXPECT_EQ(contents_of(folder), chosen);
    EXPECT_TRUE(all_names(backups_dir()).isEmpty());  // no safety copy, no trial copy left
    // Comparing bytes is stricter than comparing rows: a changed header or a moved page would show
    // as well.
    EXPECT_EQ(test::file_bytes(db_path()), live);
}

// The other side of the limits above: what a file may lack or do differently and still be
// restored. Each file's employee has a number of its own, which shows that the live database came
// from that file and not from the one restored before it.
TEST_F(RestoreCheckTest, RestoresEveryFileTheNextStartCanBringForward)
{
    const QString folder = candidates();
    // Only the three counted tables, with their own columns.
    make_database(join_path(folder, "three_tables.db"), "THREE",
                  "DROP TABLE settings; DROP TABLE audit_log; DROP TABLE leave_records;"
                  "DROP TABLE fingerprint_templates; DROP TABLE break_events;"
                  "DROP TABLE employee_documents; DROP TABLE pay_lines; DROP TABLE pay_runs;");
    // From before the later employee columns and tables.
    std::string older = "DROP TABLE leave_records; DROP TABLE fingerprint_templates;"
                        "DROP TABLE break_events; DROP TABLE employee_documents;"
                        "DROP TABLE pay_lines; DROP TABLE pay_runs; PRAGMA user_version = 1;";
    // The names come from the program's own list, so a column added there is dropped here too
    // without a change to this test. `older` grows by one ALTER TABLE statement for each column.
    for (const db::AddedColumn& column : db::EMPLOYEE_COLUMNS) {
        older += std::string("ALTER TABLE employees DROP COLUMN ") + column.name + ";";
    }
    // make_database first lays down today's schema and `older` then takes parts away, so the
    // tables that stay, apart from employees, keep today's form.
    make_database(join_path(folder, "older.db"), "OLDER", older.c_str());
    // From before the indexes of running breaks and of the hours' columns.
    make_database(join_path(folder, "unindexed.db"), "UNINDEXED",
                  "DROP INDEX idx_break_running; DROP INDEX idx_clock_hours;"
                  "DROP INDEX idx_break_hours;");
    // Smaller pages than the live database's.
    {
        db::Connection conn(join_path(folder, "small_pages.db"));
        conn.exec("PRAGMA page_size = 1024");
    }
    // With a draft run whose adjusted line prices as the payroll page lists it.
    make_database(join_path(folder, "small_pages.db"), "SMALL",
                  "UPDATE employees SET start_date = '2020-01-06', pay_rate = 50;"
                  "INSERT INTO pay_runs (frequency, start_date, end_date, pay_date) "
                  "VALUES ('MONTHLY', '2026-11-01', '2026-11-30', '2026-11-30');"
                  "INSERT INTO pay_lines (run_id, employee_id, allowance, other_deductions, "
                  "deduction_note) VALUES (1, 1, '100.00', '20.00', 'Uniform');"
                  "INSERT INTO users (username, password_hash, salt, role) "
                  "VALUES ('ann', '" DIGEST "', '" SALT "', 'admin');");
    // In write-ahead-log mode, its records still in the log beside it: copied while open.
    {
        // The copies must be made while this connection is open. When the last connection to a
        // database in this mode closes, SQLite moves the log into the main file and deletes it,
        // and there would be no log left to copy.
        const QString source = join_path(folder, "source.db");
        db::Connection conn(source);
        // SQLite can't switch to WAL inside a transaction, so this file can't be made by
        // make_database. Setting wal_autocheckpoint to 0 stops SQLite from moving the log into the
        // main file once it has grown long enough.
        conn.exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
        db::upgrade_schema(conn);
        // With no transaction open, SQLite commits this statement at once, so the employee is a
        // committed record in the log when the files are copied.
        conn.execute("INSERT INTO employees (employee_no, first_name, last_name, pin_hash, "
                     "pin_salt) VALUES ('LOGGED', 'Ann', 'Bee', '" DIGEST "', '" SALT "')");
        // SQLite finds a log by its name, so the copy needs logged.db-wal beside logged.db. The
        // -shm file can stay behind, as SQLite rebuilds it from the log.
        ASSERT_TRUE(QFile::copy(source, join_path(folder, "logged.db")));
        ASSERT_TRUE(QFile::copy(source + "-wal", join_path(folder, "logged.db-wal")));
    }
    // Removed once its connection has gone, so the folder's record below does not include a file
    // that is not under test.
    QFile::remove(join_path(folder, "source.db"));
    // Numbered up to one below the largest number the program gives: the next row takes it.
    make_database(join_path(folder, "last_numbers.db"), "LAST",
                  "INSERT INTO sqlite_sequence VALUES ('clock_events', 9007199254740990);"
                  "INSERT INTO audit_log (id, action) VALUES (9007199254740990, 'Employee added');");

    // This takes in logged.db-wal too: the restore must read the log's records without merging
    // them into logged.db or deleting the log.
    const std::map<QString, QByteArray> chosen = contents_of(folder);
    struct Case {
        const char* file;
        const char* number;  // the one employee the file holds
    };
    // Each restore replaces the live database that the one before it left. last_numbers.db is the
    // accepted neighbour of clock_numbers_at_limit.db: after 9007199254740990 the next row gets
    // 9007199254740991, which is still allowed, while a file already at that number is refused.
    for (const Case& c : {Case{"three_tables.db", "THREE"}, Case{"older.db", "OLDER"},
                          Case{"unindexed.db", "UNINDEXED"}, Case{"small_pages.db", "SMALL"},
                          Case{"logged.db", "LOGGED"}, Case{"last_numbers.db", "LAST"}}) {
        const QString path = join_path(folder, QString::fromLatin1(c.file));
        // ASSERT ends the test here, since after a refusal the lines below would only be looking
        // at the database of the previous turn.
        ASSERT_NO_THROW(check_backup_file(path)) << c.file;
        ASSERT_NO_THROW(restore_database(path)) << c.file;
        // The shape is compared only after this step, which gives the program its chance to add
        // what a file such as three_tables.db lacks.
        db::initialize_database();  // what the next start does
        // Opened after the restore and gone at the end of the turn, so no connection of the test
        // is open while the next restore replaces the file.
        db::Connection live = db::get_connection();
        EXPECT_EQ(live.query_one("SELECT employee_no FROM employees")->text("employee_no"),
                  QString::fromLatin1(c.number));
        // This must hold for logged.db, which arrived in that mode, and for the other files alike.
        EXPECT_EQ(read_journal_mode(live), u"wal") << c.file;
        // quick_check answers with the single row "ok" when it finds nothing wrong. It leaves out
        // the comparison of index entries with table rows that integrity_check makes.
        EXPECT_EQ(live.query_one("PRAGMA quick_check")->text("quick_check"), u"ok") << c.file;
        // A result that counts as true means that a difference was found, so both this and the
        // next line expect an empty one.
        EXPECT_FALSE(db::missing_column(live)) << c.file;
        EXPECT_FALSE(db::table_difference(live)) << c.file;  // every index too
    }
    EXPECT_EQ(contents_of(folder), chosen);
    // Only names with .part in them are ruled out. Accepted restores may leave their safety copies
    // here, whereas after the refusals of the first test the directory must be empty.
    EXPECT_EQ(all_names(backups_dir()).filter(".part"), QStringList());
}

// Every row of every table of the live database, table by table in order of id.
std::vector<std::vector<db::Value>> every_row()
{
    // Rows go into one list without the name of their table, so this order is part of the result.
    // A table that is not listed is not compared, and its loss in a restore would go unseen.
    const char* const tables[] = {"settings", "users", "employees", "clock_events", "audit_log",
                                  "leave_records", "fingerprint_templates", "break_events",
                                  "employee_documents", "pay_runs", "pay_lines"};
    // A new connection for each call, so a call made after a restore reads the restored file.
    db::Connection conn = db::get_connection();
    std::vector<std::vector<db::Value>> rows;
    for (const char* table : tables) {
        // Sorting by rowid gives a fixed order even for settings, whose primary key is text.
        for (const db::Row& row :
             conn.query(std::string("SELECT * FROM ") + table + " ORDER BY rowid")) {
            std::vector<db::Value> values;
            // The values are copied into a list of their own, which is returned and compared after
            // the connection has gone.
            for (int column = 0; column < row.size(); ++column) {
                values.push_back(row.at(column));
            }
            rows.push_back(std::move(values));
        }
    }
    return rows;
}

// An employee as the previous version's employee dialog stored it, with a number or names
// that today's dialog takes only from records stored before.
void store_as_before(db::Connection& conn, const db::SecretHash& pin, const QString& number,
                     const QString& first_name, const QString& department = QString())
{
    // Goes straight to SQL, past the checks that today's functions make. Blank fields such as
    // id_number and tax_number hold empty text, where the row OLD1 holds NULL. The digest and salt
    // must come from hash_secret, as the check refuses employees whose PIN data has another form.
    // Committing is left to the caller.
    conn.execute("INSERT INTO employees (employee_no, first_name, last_name, id_number, "
                 "department, job_title, start_date, pay_type, pay_rate, date_of_birth, "
                 "tax_number, leave_balance_date, pin_hash, pin_salt) "
                 "VALUES (?, ?, 'Before', '', ?, '', '2021-03-01', 'HOURLY', 38.5, '', '', '', "
                 "?, ?)",
                 {number, first_name, department, pin.digest, pin.salt});
}

// What the program's own functions store of every kind of record: accounts of every role
// and a disabled one; settings changed; employees of every pay type and frequency, at the
// bounds of their figures, an inactive one, one with a fingerprint, its notice and a
// contract; punches and breaks at the terminal, corrections and voided ones; leave of every
// type, half a day and cancelled leave; drafts of one day, 395 days (a mistyped year) and
// ten years, adjusted lines and a finalised run's snapshots. Besides, employees as the
// previous version stored them: a number with a variation selector, one stored decomposed,
// numbers that look alike, names with a tab and a line break, and a row from before the
// later columns were added, with their NULLs.
void store_every_kind_of_record(const QString& folder)
{
    const QString boss = QStringLiteral("boss");
    // The role's key serves as user name too, so the accounts follow ROLE_ORDER whatever it holds.
    // A file without accounts is accepted, as in the second test, but no_admin.db shows that once
    // there are some, one has to be an active administrator.
    for (const Role role : ROLE_ORDER) {
        add_user(role_key(role), QStringLiteral("password-1"), role_key(role));
    }
    add_user(QStringLiteral("gone"), QStringLiteral("password-1"), QStringLiteral("viewer"));
    // update_user goes by id, so the account is looked up by name in the list. The last argument,
    // false, disables it.
    for (const UserRow& user : list_users()) {
        if (user.username == u"gone") {
            update_user(user.id, QStringLiteral("viewer"), false);
        }
    }
    // Starting from the defaults leaves all but five settings unchanged. The address has a line
    // break in it, which must survive the backup.
    SettingTexts settings = Settings::defaults().texts();
    settings[Setting::CompanyName] = QStringLiteral("Quill & Mere (Pty) Ltd");
    settings[Setting::CompanyAddress] = QStringLiteral("1 Main Road\nCape Town");
    settings[Setting::OvertimeRate] = QStringLiteral("1.75");
    settings[Setting::AutoBreakMinutes] = QStringLiteral("30");
    settings[Setting::LunchPaid] = QStringLiteral("1");
    save_settings(settings);

    // The figures sit on the limits that the check enforces: 7 of 1 to 7 work days, 99 scheme
    // members, and leave balances of 10000 and -10000 days. Values past them are refused in
    // many_work_days.db, bad_members.db and bad_balance.db.
    const qint64 weekly = test::seed_paid_employee(
        "W1", "Wes", "Ward",
        {{"pay_type", "HOURLY"}, {"pay_rate", "42.50"}, {"pay_frequency", "WEEKLY"},
         {"weekly_hours", "80"}, {"work_days", 7}, {"works_sundays", true},
         {"medical_members", "99"}, {"leave_balance_date", "2026-03-01"},
         {"opening_annual", "10000"}, {"opening_sick_used", "-10000"}});
    // The lower ends: a pay rate of 0 and one work day. The balance written "10000.0" must count
    // as the limit itself, not as something past it.
    test::seed_paid_employee(
        "F1", "Fay", "Fox",
        {{"pay_type", "HOURLY"}, {"pay_rate", "0"}, {"pay_frequency", "FORTNIGHTLY"},
         {"weekly_hours", "1"}, {"work_days", 1}, {"premium_exempt", true}, {"uif_exempt", true},
         {"date_of_birth", ""}, {"tax_number", ""}, {"opening_annual", "-10000"},
         {"opening_sick_used", "10000.0"}});
    // Pay type and frequency are left to the helper's defaults. The fingerprint, the contract and
    // the corrections below are all stored for this employee.
    const qint64 monthly = test::seed_paid_employee(
        "M1", "Mo", "Mabena",
        {{"id_number", "8606155800084"}, {"department", "Stores"}, {"job_title", "Clerk"},
         {"weekly_hours", "37.5"}, {"opening_annual", "-2.5"}});
    test::seed_paid_employee("M2", "Ina", "Inactive", {{"is_active", false}});

    set_consent(monthly, true, boss);
    test::FakeScanner scanner;
    // Going through the real enrolment gives the stored template the encrypted form that the check
    // looks for. Plain text put in its place is refused, as bad_template.db shows.
    enrol(scanner, monthly, QStringLiteral("Right index"), {"mo", "mo", "mo"}, boss);
    const QString contract = join_path(folder, QStringLiteral("contract.pdf"));
    test::write_file(contract, "%PDF-1.4 a contract");
    // The contract's bytes are kept in the content column of employee_documents, so the backup has
    // to carry them along with the rows.
    add_contract(monthly, contract, boss);

    using test::at;
    // punch is not told whether it is an IN or an OUT, so that depends on the punches already
    // stored. The calls for an employee must therefore stay in order of time.
    punch("W1", "1234", at(0, 7, 30));
    // The first LUNCH call starts the break and the second ends it. TEA gets only a start, which
    // leaves its end to the punch out at 16:00.
    break_punch("W1", "1234", "LUNCH", at(0, 12, 0));
    break_punch("W1", "1234", "LUNCH", at(0, 12, 30));
    break_punch("W1", "1234", "TEA", at(0, 15, 0));
    punch("W1", "1234", at(0, 16, 0));  // ends the tea break
    punch("W1", "1234", at(1, 22, 0));  // a night shift
    punch("W1", "1234", at(2, 6, 0));
    punch("W1", "1234", at(3, 8, 0));   // never clocked out
    // By employee id and without a PIN, the other way in which a punch is stored.
    punch_employee(monthly, at(0, 8, 0));
    punch_employee(monthly, at(0, 17, 0));
    // A correction states its direction, a reason and who made it, where a punch at the terminal
    // gives none of these.
    add_manual_event(monthly, at(1, 8, 0), "IN", QStringLiteral("Forgot"), boss);
    add_manual_event(monthly, at(1, 17, 0), "OUT", QStringLiteral("Forgot"), boss);
    // The id that add_manual_event returns goes straight into void_event. The row stays in its
    // table, marked as voided, so the backup must bring back voided records too.
    void_event(add_manual_event(monthly, at(2, 8, 0), "IN", QStringLiteral("Typo"), boss),
               QStringLiteral("The wrong day"), boss);
    // Both manual breaks fall within the shift of day 1, 08:00 to 17:00, which was entered above,
    // so that shift has to be stored first.
    add_manual_break(monthly, "LUNCH", at(1, 12, 0), at(1, 12, 45), QStringLiteral("Forgot"),
                     boss);
    void_break(add_manual_break(monthly, "TEA", at(1, 10, 0), at(1, 10, 15),
                                QStringLiteral("Typo"), boss),
               QStringLiteral("The wrong day"), boss);

    using test::day;
    // add_leave takes the whole employee record, not an id, so it is read back from the database.
    const EmployeeRecord mo = test::stored_employee(monthly);
    // With std::nullopt the number of days is left for add_leave to work out from the dates. The
    // calls that pass 0.5 and 1.5 cover counts that are not whole.
    add_leave(mo, "ANNUAL", day("2026-11-09"), day("2026-11-13"), std::nullopt, false,
              QStringLiteral("Holiday"), boss);
    add_leave(mo, "SICK", day("2026-11-16"), day("2026-11-16"), std::nullopt, true, {}, boss);
    add_leave(mo, "FAMILY", day("2026-11-17"), day("2026-11-17"), 0.5, false, {}, boss);
    add_leave(mo, "UNPAID", day("2026-11-18"), day("2026-11-19"), std::nullopt, false, {}, boss);
    // Cancelling goes by the id of leave just stored, so this leaves a cancelled record beside the
    // others.
    cancel_leave(add_leave(mo, "ANNUAL", day("2026-11-23"), day("2026-11-24"), std::nullopt,
                           false, {}, boss),
                 QStringLiteral("Plans changed"), boss);
    // 1.5 days over two dates stays under the limit of one day for each date, which
    // leave_days_huge.db breaks.
    add_leave(test::stored_employee(weekly), "SICK", day("2026-11-04"), day("2026-11-05"), 1.5,
              false, {}, boss);

    const qint64 week = create_run(PayFrequency::Weekly, day("2026-11-02"), day("2026-11-08"),
                                   day("2026-11-13"), boss);
    // The adjustment comes before finalise_run, so the snapshot is taken of a line with all its
    // amounts and a note filled in. front() needs a run with at least one line, which W1, paid
    // weekly, provides.
    adjust_line(run_lines(week).front().line_id, "100.00", "250", "20", "Uniform", boss);
    finalise_run(week, boss);
    // One day only, starting the day after the finalised week ends, so the two weekly runs do not
    // overlap.
    create_run(PayFrequency::Weekly, day("2026-11-09"), day("2026-11-09"), day("2026-11-13"),
               boss);
    // Ten whole years, with a pay date that lies inside the period instead of after it. The check
    // must accept this, while draft_backwards.db, which ends before it starts, is refused.
    create_run(PayFrequency::Fortnightly, day("2020-01-01"), day("2029-12-31"),
               day("2026-11-30"), boss);
    // 1 April 2026 to 31 March 2027 is 365 days, and April 2027 adds 30, which makes 395.
    const qint64 long_month = create_run(PayFrequency::Monthly, day("2026-04-01"),
                                         day("2027-04-30"), day("2027-02-26"), boss);
    // One amount is given and the others are left blank, where the adjusted line of the weekly run
    // has them all.
    adjust_line(run_lines(long_month).front().line_id, "", "1000", "", "", boss);

    // Hashed once for the six rows below, as the rounds make each hash costly.
    const db::SecretHash pin = db::hash_secret(QStringLiteral("1234"), QString(), db::PIN_ROUNDS);
    // Opened only now. SQLite allows one writer at a time, so a transaction held open here during
    // the calls above, which are not given this connection, could have locked them out.
    db::Connection conn = db::get_connection();
    db::Transaction transaction(conn);
    store_as_before(conn, pin, QStringLiteral("E001\ufe0f"), QStringLiteral("Vee"));
    // E followed by U+0301, the combining acute accent, looks like the single character É. The
    // restore must bring back the two characters as they are, or the comparison of rows fails.
    store_as_before(conn, pin, QStringLiteral("E\u0301002"), QStringLiteral("Dee"));
    store_as_before(conn, pin, QStringLiteral("C1"), QStringLiteral("Lee"));
    store_as_before(conn, pin, QStringLiteral("CI"), QStringLiteral("Lea"));
    store_as_before(conn, pin, QStringLiteral("T1"), QStringLiteral("Mary\tAnn"),
                    QStringLiteral("Stores\nNorth"));
    // The first columns alone, the later ones as their addition left them.
    conn.execute("INSERT INTO employees (employee_no, first_name, last_name, pin_hash, pin_salt) "
                 "VALUES ('OLD1', 'Olu', 'Old', ?, ?)",
                 {pin.digest, pin.salt});
    // Sets the NULLs outright, since the insert alone would leave whatever defaults today's schema
    // gives these columns.
    conn.execute("UPDATE employees SET date_of_birth = NULL, tax_number = NULL, "
                 "leave_balance_date = NULL, id_number = NULL, department = NULL, "
                 "job_title = NULL, start_date = NULL WHERE employee_no = 'OLD1'");
    // The backup reads the database through another connection, which would not see these six rows
    // before the commit.
    transaction.commit();
}

// The counterpart of the refusals: what the program itself stores must pass its own check. A rule
// that is made too strict fails here.
TEST_F(RestoreCheckTest, BackupsOfEveryKindOfRecordTheProgramStoresRestore)
{
    store_every_kind_of_record(candidates());
    // The yardstick for the comparisons below. It includes audit_log, so a row added after this
    // point and before the backups are made would make the restored rows differ.
    const std::vector<std::vector<db::Value>> stored = every_row();
    const QString now = backup_database();
    // An empty result stands for a backup without trouble. That it made a file is confirmed by the
    // count of two copies below.
    ASSERT_EQ(auto_backup(local_now()), std::nullopt);  // the day's copy, checked
    std::vector<QString> copies;
    for (const BackupEntry& entry : list_backups()) {
        copies.push_back(entry.path);
        EXPECT_EQ(test::refusal_of([&] { check_backup_file(entry.path); }), "<accepted>")
            << entry.path.toStdString();
    }
    ASSERT_EQ(copies.size(), 2u);
    // This also fixes the order of list_backups: the newest has to come first.
    EXPECT_EQ(newest_good_backup().value_or(QString()), copies.front());

    // Each copy, and the safety copy that a restore saves, restores whole.
    copies.push_back(restore_database(now));
    // Nothing runs between the restore and this comparison, so the rows are seen as the restore
    // left them. Compared as a truth value, a failure does not print the rows.
    EXPECT_TRUE(every_row() == stored);
    // The list now holds both backups and the safety copy from the restore above. That copy was
    // taken of a database with these same rows, so it has to match `stored` too. The safety copies
    // saved by the restores in this loop are not tried.
    for (const QString& copy : copies) {
        EXPECT_EQ(test::refusal_of([&] { restore_database(copy); }), "<accepted>")
            << copy.toStdString();
        EXPECT_TRUE(every_row() == stored) << copy.toStdString();
    }
}

// Covers two kinds of refusal, a file that is no database and the live file itself, and expects
// both to leave the live bytes and the backups directory alone.
TEST_F(RestoreCheckTest, RefusedRestoreChangesNothing)
{
    add_audit_line("Employee added");
    const QString bogus = join_path(data_dir(), QStringLiteral("bogus.db"));
    test::write_file(bogus, "not a database");
    QFile live(db_path());
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    const QByteArray before = live.readAll();
    // Closed so that the second open goes by the path again. A handle kept open would go on
    // reading the old file even if a restore had put another in its place, and the comparison
    // would pass.
    live.close();

    // Only the type of the exception is tested here; the text for such a file is compared in the
    // first test.
    EXPECT_THROW(restore_database(bogus), ValueError);
    // The live file itself, also through a symbolic or a hard link.
    const QString symlink = join_path(data_dir(), QStringLiteral("link.db"));
    // A symbolic link leads back to the live path, so resolving it is enough. A hard link is a
    // second name for the same file with a path of its own, and only the file's identity gives it
    // away.
    const QString hard_link = join_path(data_dir(), QStringLiteral("hard.db"));
    ASSERT_TRUE(QFile::link(db_path(), symlink));
    // QFile::link makes symbolic links here, so the hard one comes from the POSIX call, which
    // takes the name as encoded bytes and returns 0 on success.
    ASSERT_EQ(::link(QFile::encodeName(db_path()).constData(),
                     QFile::encodeName(hard_link).constData()),
              0);
    // The refusal rests on which file this is, not on what it holds, so the three paths must give
    // the same text.
    for (const QString& path : {db_path(), symlink, hard_link}) {
        EXPECT_EQ(test::refusal_of([&] { restore_database(path); }), IN_USE) << path.toStdString();
    }
    // Neither kind of refusal may get as far as saving a safety copy.
    EXPECT_TRUE(all_names(backups_dir()).isEmpty());
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    EXPECT_EQ(live.readAll(), before);
}

#undef DIGEST
#undef SALT

}  // namespace
}  // namespace qm
