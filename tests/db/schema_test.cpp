#include "db/database.h"

#include "support/data_folder.h"

#include "base/paths.h"
#include "base/private_files.h"

#include "support/file_rights.h"

#include <QFile>
#include <QStringList>

namespace qm::db {
namespace {

// The query must return a column called "name", and its ORDER BY decides the order compared.
QStringList names_of(Connection& conn, const char* sql)
{
    QStringList names;
    for (const Row& row : conn.query(sql)) {
        names << row.text("name");
    }
    return names;
}

QStringList columns_of(Connection& conn, const QString& table)
{
    QStringList names;
    for (const Row& row : conn.query("SELECT name FROM pragma_table_info(?)", {table})) {
        names << row.text("name");
    }
    return names;
}

qint64 user_version(Connection& conn)
{
    return conn.query_one("PRAGMA user_version")->integer("user_version");
}

// In the table's own order, which the tests compare. The upgrade test splits the list after 14
// entries, at "created_at", so a column put in before that point would shift its expectation.
const QStringList ALL_EMPLOYEE_COLUMNS = {
    "id", "employee_no", "first_name", "last_name", "id_number", "department", "job_title",
    "start_date", "pay_type", "pay_rate", "pin_hash", "pin_salt", "is_active", "created_at",
    "date_of_birth", "tax_number", "pay_frequency", "weekly_hours", "work_days",
    "works_sundays", "premium_exempt", "uif_exempt", "medical_members", "leave_balance_date",
    "opening_annual", "opening_sick_used", "fingerprint_consent_at", "fingerprint_consent_by"};

class SchemaTest : public test::DataFolderTest {
protected:
    // Fills only what the tests need and leaves the rest to the column defaults, which
    // DefaultsAndConstraints then examines.
    static qint64 add_employee(Connection& conn)
    {
        conn.execute(
            "INSERT INTO employees (employee_no, first_name, last_name, pin_hash, pin_salt) "
            "VALUES ('E1', 'Ann', 'Bee', 'h', 's')");
        return conn.last_insert_id();
    }
};

TEST_F(SchemaTest, FreshDatabaseHasTheWholeSchema)
{
    Connection conn = get_connection();
    // Leaves out SQLite's internal tables, such as the one that keeps AUTOINCREMENT counters.
    // Ordering by rowid lists the tables as they were created.
    EXPECT_EQ(names_of(conn, "SELECT name FROM sqlite_master WHERE type = 'table' "
                             "AND name NOT LIKE 'sqlite_%' ORDER BY rowid"),
              QStringList({"settings", "users", "employees", "clock_events", "audit_log",
                           "leave_records", "fingerprint_templates", "break_events",
                           "employee_documents", "pay_runs", "pay_lines"}));
    // Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY have no SQL text, so this keeps
    // only those created by a statement.
    EXPECT_EQ(names_of(conn, "SELECT name FROM sqlite_master WHERE type = 'index' "
                             "AND sql IS NOT NULL ORDER BY rowid"),
              QStringList({"idx_clock_emp_time", "idx_leave_emp", "idx_break_emp",
                           "idx_break_running", "idx_clock_hours", "idx_break_hours",
                           "idx_docs_emp"}));
    EXPECT_EQ(columns_of(conn, "employees"), ALL_EMPLOYEE_COLUMNS);
    EXPECT_EQ(columns_of(conn, "clock_events"),
              QStringList({"id", "employee_id", "event_time", "event_type", "source", "note",
                           "created_by", "created_at", "voided", "voided_by", "voided_at",
                           "void_reason"}));
    EXPECT_EQ(columns_of(conn, "break_events"),
              QStringList({"id", "employee_id", "break_type", "start_time", "end_time", "source",
                           "note", "created_by", "voided", "voided_by", "void_reason"}));
    EXPECT_EQ(user_version(conn), 5);
}

TEST_F(SchemaTest, DatabaseInAnOpenFolderIsTheOwnersAndKeepsAWriteAheadLog)
{
    ASSERT_TRUE(QFile::setPermissions(folder(), test::OPEN_FOLDER));
    // The file has to go so that initialize_database creates a new one inside the opened folder.
    // The rights checked below are then those given at creation, not left from before.
    ASSERT_TRUE(QFile::remove(db_path()));
    initialize_database();
    Connection conn = get_connection();
    // A committed write makes sure there is something in the log when the files beside the
    // database are examined.
    Transaction transaction(conn);
    log_action(conn, std::nullopt, QStringLiteral("Employee added"));
    transaction.commit();
    EXPECT_EQ(conn.query_one("PRAGMA journal_mode")->text("journal_mode"), u"wal");
    // The log and its index stay beside the file while a connection is open.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        // The empty suffix is the database file itself, and the others are its log and the log's
        // index.
        EXPECT_EQ(test::rights_of(db_path() + suffix), PRIVATE_FILE) << suffix;
    }
}

TEST_F(SchemaTest, SecondStartChangesNothing)
{
    const auto schema = [] {
        Connection conn = get_connection();
        QStringList sql;
        for (const Row& row : conn.query("SELECT sql FROM sqlite_master ORDER BY name")) {
            sql << row.text("sql");
        }
        return sql;
    };
    const QStringList before = schema();
    // What another connection sees change: any commit, even of the same values, counts.
    Connection watcher = get_connection();
    // SQLite changes this value only when a different connection commits, and values from separate
    // connections can't be compared. Both readings must therefore come from the one watcher, kept
    // open across the second start.
    const auto data_version = [&watcher] {
        return watcher.query_one("PRAGMA data_version")->integer("data_version");
    };
    const qint64 version = data_version();
    initialize_database();
    EXPECT_EQ(schema(), before);
    EXPECT_EQ(data_version(), version);  // nothing was written
    EXPECT_EQ(user_version(watcher), 5);
}

// A file of an earlier version, without the indexes of running breaks and of the hours'
// columns, is told as not current and gets them at the next start, its records kept.
TEST_F(SchemaTest, IndexesAnEarlierVersionLackedAreMadeAtTheNextStart)
{
    // The index name is spliced into the text, so only fixed names should be passed. The temporary
    // string behind c_str() lives until names_of has returned.
    const auto columns_of_index = [](Connection& conn, const char* index) {
        return names_of(conn, (std::string("SELECT name FROM pragma_index_info('") + index
                               + "') ORDER BY seqno")
                                  .c_str());
    };
    {
        Connection conn = get_connection();
        // The records are added before the indexes are dropped, so the new indexes have to be
        // built over existing rows.
        const qint64 employee = add_employee(conn);
        conn.execute("INSERT INTO clock_events (employee_id, event_time, event_type) "
                     "VALUES (?, '2026-11-02 07:58:00', 'IN')",
                     {employee});
        conn.execute("INSERT INTO break_events (employee_id, break_type, start_time) "
                     "VALUES (?, 'LUNCH', '2026-11-02 12:00:00')",
                     {employee});
        // Puts the file into the state of one that never had these three indexes, while the user
        // version stays as it was.
        conn.exec("DROP INDEX idx_break_running; DROP INDEX idx_clock_hours;"
                  "DROP INDEX idx_break_hours;");
        EXPECT_FALSE(schema_is_current(conn));
    }
    initialize_database();
    Connection conn = get_connection();
    EXPECT_TRUE(schema_is_current(conn));
    // This index and the next were not dropped, so they show that the start left existing ones as
    // they were.
    EXPECT_EQ(columns_of_index(conn, "idx_clock_emp_time"), QStringList({"employee_id", "event_time"}));
    EXPECT_EQ(columns_of_index(conn, "idx_break_emp"), QStringList({"employee_id", "start_time"}));
    EXPECT_EQ(columns_of_index(conn, "idx_break_running"), QStringList({"employee_id", "start_time"}));
    EXPECT_EQ(columns_of_index(conn, "idx_clock_hours"),
              QStringList({"employee_id", "event_time", "id", "event_type", "source", "voided"}));
    EXPECT_EQ(columns_of_index(conn, "idx_break_hours"),
              QStringList({"employee_id", "start_time", "id", "break_type", "end_time", "source",
                           "voided"}));
    EXPECT_EQ(user_version(conn), 5);
    EXPECT_EQ(conn.query_one("SELECT COUNT(*) AS n FROM clock_events")->integer("n"), 1);
    // The lunch break was stored without an end time, so it must still count as running.
    EXPECT_EQ(conn.query_one("SELECT COUNT(*) AS n FROM break_events WHERE end_time IS NULL")
                  ->integer("n"),
              1);
    // SQLite compares each index with its table here, so an index that missed a row would not give
    // "ok".
    EXPECT_EQ(conn.query_one("PRAGMA integrity_check")->text("integrity_check"), u"ok");
}

TEST_F(SchemaTest, DefaultsAndConstraints)
{
    Connection conn = get_connection();
    const qint64 employee = add_employee(conn);
    const Row row = *conn.query_one("SELECT * FROM employees WHERE id = ?", {employee});
    EXPECT_EQ(row.text("pay_type"), u"HOURLY");
    EXPECT_EQ(row.real("weekly_hours"), 45.0);
    EXPECT_EQ(row.integer("work_days"), 5);
    EXPECT_EQ(row.text("pay_frequency"), u"MONTHLY");
    EXPECT_TRUE(row.is_null("date_of_birth"));
    // Nineteen characters is the length of a time such as "2026-11-04 08:00:00".
    EXPECT_EQ(row.text("created_at").size(), 19);

    conn.execute("INSERT INTO clock_events (employee_id, event_time, event_type) "
                 "VALUES (?, '2026-11-04 08:00:00', 'IN')", {employee});
    EXPECT_EQ(conn.query_one("SELECT source FROM clock_events")->text("source"), u"TERMINAL");
    conn.execute("INSERT INTO break_events (employee_id, break_type, start_time) "
                 "VALUES (?, 'LUNCH', '2026-11-04 12:00:00')", {employee});
    EXPECT_TRUE(conn.query_one("SELECT end_time FROM break_events")->is_null("end_time"));

    // The pay type is limited to certain values by the table, but the pay frequency on the next
    // line is not: "YEARLY" is stored without complaint.
    EXPECT_THROW(conn.execute("UPDATE employees SET pay_type = 'WEEKLY'"), DbError);
    conn.execute("UPDATE employees SET pay_frequency = 'YEARLY'");
    // No employee has id 999, so the foreign key refuses the row. SQLite enforces these keys only
    // on connections that have them switched on.
    EXPECT_THROW(conn.execute("INSERT INTO clock_events (employee_id, event_time, event_type) "
                              "VALUES (999, '2026-11-04 08:00:00', 'IN')"),
                 DbError);
    // Refused because the clock event and the break above still refer to this employee.
    EXPECT_THROW(conn.execute("DELETE FROM employees WHERE id = ?", {employee}), DbError);

    conn.execute("INSERT INTO pay_runs (frequency, start_date, end_date, pay_date) "
                 "VALUES ('MONTHLY', '2026-11-01', '2026-11-30', '2026-11-30')");
    const qint64 run = conn.last_insert_id();
    conn.execute("INSERT INTO pay_lines (run_id, employee_id) VALUES (?, ?)", {run, employee});
    // Unlike an employee, a pay run takes its dependent rows with it: its one pay line is gone
    // afterwards.
    conn.execute("DELETE FROM pay_runs WHERE id = ?", {run});
    EXPECT_EQ(conn.query_one("SELECT COUNT(*) AS n FROM pay_lines")->integer("n"), 0);
}

TEST_F(SchemaTest, AuditLineLivesAndDiesWithTheCallersTransaction)
{
    {
        Connection conn = get_connection();
        Transaction transaction(conn);
        // There is no commit, so the line is undone when the transaction goes out of scope, and
        // the next block counts 0.
        log_action(conn, QStringLiteral("ann"), QStringLiteral("Employee added"));
    }
    {
        Connection conn = get_connection();
        EXPECT_EQ(conn.query_one("SELECT COUNT(*) AS n FROM audit_log")->integer("n"), 0);
        Transaction transaction(conn);
        // Without a user the name is stored as NULL, and the detail left out here reads back as
        // empty text.
        log_action(conn, std::nullopt, QStringLiteral("Employee added"));
        transaction.commit();
    }
    Connection conn = get_connection();
    const Row line = *conn.query_one("SELECT * FROM audit_log");
    EXPECT_TRUE(line.is_null("username"));
    EXPECT_EQ(line.text("detail"), u"");
    EXPECT_EQ(line.text("logged_at").size(), 19);
}

TEST_F(SchemaTest, OlderDatabaseIsUpgradedInPlace)
{
    // Removes the current database first, so that the older tables can be created under the same
    // path.
    QFile::remove(db_path());
    {
        // Opened directly by path, with no initialize_database before it, so that the file holds
        // just the tables written here.
        Connection conn(db_path());
        // The employees table already has tax_number but lacks the other later columns, pay_runs
        // has a different shape, and the version is 7, above the 5 expected afterwards.
        conn.exec(R"sql(
            CREATE TABLE employees (
                id INTEGER PRIMARY KEY AUTOINCREMENT, employee_no TEXT NOT NULL UNIQUE,
                first_name TEXT NOT NULL, last_name TEXT NOT NULL, id_number TEXT,
                department TEXT, job_title TEXT, start_date TEXT,
                pay_type TEXT NOT NULL DEFAULT 'HOURLY', pay_rate REAL NOT NULL DEFAULT 0,
                pin_hash TEXT NOT NULL, pin_salt TEXT NOT NULL,
                is_active INTEGER NOT NULL DEFAULT 1,
                created_at TEXT NOT NULL DEFAULT (datetime('now','localtime')),
                tax_number TEXT);
            INSERT INTO employees (employee_no, first_name, last_name, pin_hash, pin_salt, tax_number)
                VALUES ('E7', 'Old', 'Timer', 'h', 's', '123');
            CREATE TABLE pay_runs (id INTEGER PRIMARY KEY, note TEXT);
            PRAGMA user_version = 7;
        )sql");
    }
    initialize_database();
    Connection conn = get_connection();
    // Added columns go to the end of a table, so tax_number keeps its place straight after the
    // first 14. The lacking ones follow in list order, with date_of_birth next, and tax_number is
    // skipped so that it isn't expected twice.
    QStringList expected = ALL_EMPLOYEE_COLUMNS.mid(0, 14);
    expected << "tax_number";
    for (const QString& name : ALL_EMPLOYEE_COLUMNS.mid(14)) {
        if (name != u"tax_number") {
            expected << name;
        }
    }
    EXPECT_EQ(columns_of(conn, "employees"), expected);
    const Row old = *conn.query_one("SELECT * FROM employees WHERE employee_no = 'E7'");
    EXPECT_EQ(old.text("tax_number"), u"123");
    // The row from before the upgrade gets the defaults of the added columns, and one without a
    // default, such as leave_balance_date, is null.
    EXPECT_EQ(old.real("weekly_hours"), 45.0);
    EXPECT_EQ(old.integer("work_days"), 5);
    EXPECT_EQ(old.integer("works_sundays"), 0);
    EXPECT_EQ(old.real("opening_annual"), 0.0);
    EXPECT_TRUE(old.is_null("leave_balance_date"));
    // An existing pay_runs table is left with its own two columns: it is neither rebuilt nor
    // extended.
    EXPECT_EQ(columns_of(conn, "pay_runs"), QStringList({"id", "note"}));
    EXPECT_EQ(user_version(conn), 5);
}

}  // namespace
}  // namespace qm::db
