#include "db/database.h"

#include "base/log.h"
#include "base/paths.h"
#include "base/private_files.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <string>

namespace qm::db {
namespace {

#define QM_NOW "(datetime('now','localtime'))"

constexpr char FIRST_SCHEMA[] = R"sql(
CREATE TABLE IF NOT EXISTS settings (
    key   TEXT PRIMARY KEY,
    value TEXT
);
CREATE TABLE IF NOT EXISTS users (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    username      TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    salt          TEXT NOT NULL,
    role          TEXT NOT NULL DEFAULT 'viewer',
    is_active     INTEGER NOT NULL DEFAULT 1,
    created_at    TEXT NOT NULL DEFAULT )sql" QM_NOW R"sql(
);
CREATE TABLE IF NOT EXISTS employees (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    employee_no TEXT NOT NULL UNIQUE,
    first_name  TEXT NOT NULL,
    last_name   TEXT NOT NULL,
    id_number   TEXT,
    department  TEXT,
    job_title   TEXT,
    start_date  TEXT,
    pay_type    TEXT NOT NULL DEFAULT 'HOURLY' CHECK (pay_type IN ('HOURLY', 'MONTHLY')),
    pay_rate    REAL NOT NULL DEFAULT 0 CHECK (pay_rate >= 0),
    pin_hash    TEXT NOT NULL,
    pin_salt    TEXT NOT NULL,
    is_active   INTEGER NOT NULL DEFAULT 1,
    created_at  TEXT NOT NULL DEFAULT )sql" QM_NOW R"sql(
);
CREATE TABLE IF NOT EXISTS clock_events (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    employee_id INTEGER NOT NULL REFERENCES employees(id),
    event_time  TEXT NOT NULL,
    event_type  TEXT NOT NULL CHECK (event_type IN ('IN', 'OUT')),
    source      TEXT NOT NULL DEFAULT 'TERMINAL' CHECK (source IN ('TERMINAL', 'MANUAL')),
    note        TEXT,
    created_by  TEXT,
    created_at  TEXT NOT NULL DEFAULT )sql" QM_NOW R"sql(,
    voided      INTEGER NOT NULL DEFAULT 0,
    voided_by   TEXT,
    voided_at   TEXT,
    void_reason TEXT
);
CREATE INDEX IF NOT EXISTS idx_clock_emp_time ON clock_events (employee_id, event_time);
CREATE TABLE IF NOT EXISTS audit_log (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    logged_at TEXT NOT NULL DEFAULT )sql" QM_NOW R"sql(,
    username  TEXT,
    action    TEXT NOT NULL,
    detail    TEXT
);
)sql";

constexpr char SECOND_SCHEMA[] = R"sql(
CREATE TABLE IF NOT EXISTS leave_records (
    id               INTEGER PRIMARY KEY AUTOINCREMENT,
    employee_id      INTEGER NOT NULL REFERENCES employees(id),
    leave_type       TEXT NOT NULL CHECK (leave_type IN ('ANNUAL', 'SICK', 'FAMILY', 'UNPAID')),
    start_date       TEXT NOT NULL,
    end_date         TEXT NOT NULL,
    days             REAL NOT NULL CHECK (days > 0),
    certificate_seen INTEGER NOT NULL DEFAULT 0,
    note             TEXT,
    created_by       TEXT,
    created_at       TEXT NOT NULL DEFAULT )sql" QM_NOW R"sql(,
    voided           INTEGER NOT NULL DEFAULT 0,
    voided_by        TEXT,
    void_reason      TEXT
);
CREATE INDEX IF NOT EXISTS idx_leave_emp ON leave_records (employee_id, start_date);
CREATE TABLE IF NOT EXISTS fingerprint_templates (
    id           INTEGER PRIMARY KEY AUTOINCREMENT,
    employee_id  INTEGER NOT NULL REFERENCES employees(id),
    finger       TEXT NOT NULL,
    template     BLOB NOT NULL,
    scanner_name TEXT,
    enrolled_by  TEXT,
    enrolled_at  TEXT NOT NULL DEFAULT )sql" QM_NOW R"sql(,
    UNIQUE (employee_id, finger)
);
CREATE TABLE IF NOT EXISTS break_events (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    employee_id INTEGER NOT NULL REFERENCES employees(id),
    break_type  TEXT NOT NULL CHECK (break_type IN ('LUNCH', 'TEA')),
    start_time  TEXT NOT NULL,
    end_time    TEXT,
    source      TEXT NOT NULL DEFAULT 'TERMINAL' CHECK (source IN ('TERMINAL', 'MANUAL')),
    note        TEXT,
    created_by  TEXT,
    voided      INTEGER NOT NULL DEFAULT 0,
    voided_by   TEXT,
    void_reason TEXT
);
CREATE INDEX IF NOT EXISTS idx_break_emp ON break_events (employee_id, start_time);
-- The breaks still running, which the clocking and who is in look for among every break
-- an employee ever took.
CREATE INDEX IF NOT EXISTS idx_break_running ON break_events (employee_id, start_time)
    WHERE end_time IS NULL AND voided = 0;
-- Every column that the hours and the clocking read of a clock record or a break, so that
-- those readings find all they need in the index and never go to the table.
CREATE INDEX IF NOT EXISTS idx_clock_hours
    ON clock_events (employee_id, event_time, id, event_type, source, voided);
CREATE INDEX IF NOT EXISTS idx_break_hours
    ON break_events (employee_id, start_time, id, break_type, end_time, source, voided);
CREATE TABLE IF NOT EXISTS employee_documents (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    employee_id INTEGER NOT NULL REFERENCES employees(id),
    file_name   TEXT NOT NULL,
    content     BLOB NOT NULL,
    size_bytes  INTEGER NOT NULL,
    uploaded_by TEXT,
    uploaded_at TEXT NOT NULL DEFAULT )sql" QM_NOW R"sql(
);
CREATE INDEX IF NOT EXISTS idx_docs_emp ON employee_documents (employee_id);
CREATE TABLE IF NOT EXISTS pay_runs (
    id           INTEGER PRIMARY KEY AUTOINCREMENT,
    frequency    TEXT NOT NULL CHECK (frequency IN ('MONTHLY', 'FORTNIGHTLY', 'WEEKLY')),
    start_date   TEXT NOT NULL,
    end_date     TEXT NOT NULL,
    pay_date     TEXT NOT NULL,
    status       TEXT NOT NULL DEFAULT 'DRAFT' CHECK (status IN ('DRAFT', 'FINAL')),
    created_by   TEXT,
    created_at   TEXT NOT NULL DEFAULT )sql" QM_NOW R"sql(,
    finalised_by TEXT,
    finalised_at TEXT
);
CREATE TABLE IF NOT EXISTS pay_lines (
    id               INTEGER PRIMARY KEY AUTOINCREMENT,
    run_id           INTEGER NOT NULL REFERENCES pay_runs(id) ON DELETE CASCADE,
    employee_id      INTEGER NOT NULL REFERENCES employees(id),
    allowance        TEXT NOT NULL DEFAULT '0',
    bonus            TEXT NOT NULL DEFAULT '0',
    other_deductions TEXT NOT NULL DEFAULT '0',
    deduction_note   TEXT,
    snapshot         TEXT,
    UNIQUE (run_id, employee_id)
);
)sql";

#undef QM_NOW

// The indexes that earlier versions did not make; the upgrade makes each of them by reading
// every record of its table.
constexpr const char* LATER_INDEXES[] = {"idx_break_running", "idx_clock_hours",
                                         "idx_break_hours"};

bool lacks_later_index(Connection& conn)
{
    for (const char* index : LATER_INDEXES) {
        if (!conn.query_one("SELECT 1 AS found FROM sqlite_master WHERE type = 'index' AND name = ?",
                            {index})) {
            return true;
        }
    }
    return false;
}

std::vector<QString> column_names(Connection& conn, const QString& table)
{
    std::vector<QString> names;
    for (const Row& row : conn.query("SELECT name FROM pragma_table_info(?)", {table})) {
        names.push_back(row.text("name"));
    }
    return names;
}

// Readers never wait for the writer and the writer never waits for readers, so a backup
// that reads the whole file keeps no punch or save waiting. The mode stays with the file.
// Where the file system cannot share the log between processes, the file keeps its
// rollback journal and the program works on.
void use_write_ahead_log(Connection& conn)
{
    const std::optional<Row> mode = conn.query_one("PRAGMA journal_mode = WAL");
    if (!mode || mode->text("journal_mode") != u"wal") {
        logger().warning(QStringLiteral("The database stays in journal mode %1")
                             .arg(mode ? mode->text("journal_mode") : QString()));
    }
}

// While the database file is read-only, SQLite makes its log and the log's index with the
// file's rights, and keeps them; once the file is writable again, such an index keeps every
// connection from writing for good. They get back the rights a writer needs as soon as the
// file itself has them again.
void mend_log_rights(const QString& path)
{
    if (!QFileInfo(path).isWritable()) {
        return;  // read-only still: left as someone made it
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const QFileInfo companion(path + QLatin1StringView(suffix));
        if (companion.exists() && !companion.isWritable()) {
            QFile::setPermissions(companion.filePath(), PRIVATE_FILE);
        }
    }
}

// As much of the database file as SQLite maps (it keeps to its own largest).
constexpr qint64 MAPPED_BYTES = qint64{1} << 40;

}  // namespace

const std::vector<AddedColumn> EMPLOYEE_COLUMNS = {
    {"date_of_birth", "TEXT"},
    {"tax_number", "TEXT"},
    {"pay_frequency", "TEXT NOT NULL DEFAULT 'MONTHLY'"},
    {"weekly_hours", "REAL NOT NULL DEFAULT 45"},
    {"work_days", "INTEGER NOT NULL DEFAULT 5"},
    {"works_sundays", "INTEGER NOT NULL DEFAULT 0"},
    {"premium_exempt", "INTEGER NOT NULL DEFAULT 0"},
    {"uif_exempt", "INTEGER NOT NULL DEFAULT 0"},
    {"medical_members", "INTEGER NOT NULL DEFAULT 0"},
    {"leave_balance_date", "TEXT"},
    {"opening_annual", "REAL NOT NULL DEFAULT 0"},
    {"opening_sick_used", "REAL NOT NULL DEFAULT 0"},
    {"fingerprint_consent_at", "TEXT"},
    {"fingerprint_consent_by", "TEXT"},
};

Connection get_connection()
{
    const QString path = db_path();
    create_private_file(path);  // SQLite would make a new file readable by everyone
    mend_log_rights(path);
    Connection conn(path);
    // Pages are read into SQLite's own cache rather than through the file mapped into
    // memory: a new mapping for every connection costs more than reading the few pages most
    // operations need, and each first touch of a mapped page costs more than reading it.
    conn.exec("PRAGMA foreign_keys = ON");
    return conn;
}

void read_through_memory_map(Connection& conn)
{
    conn.query_one("PRAGMA mmap_size = " + std::to_string(MAPPED_BYTES));
}

void upgrade_schema(Connection& conn)
{
    conn.exec(FIRST_SCHEMA);
    std::vector<QString> existing = column_names(conn, "employees");
    for (const AddedColumn& column : EMPLOYEE_COLUMNS) {
        const QString name = QString::fromLatin1(column.name);
        if (std::find(existing.begin(), existing.end(), name) == existing.end()) {
            conn.exec(std::string("ALTER TABLE employees ADD COLUMN ") + column.name + " "
                      + column.definition);
            existing.push_back(name);
        }
    }
    conn.exec(SECOND_SCHEMA);
    // Written only when it differs: setting it rewrites the file's first page even then.
    if (conn.query_one("PRAGMA user_version")->integer("user_version") != SCHEMA_VERSION) {
        conn.exec("PRAGMA user_version = " + std::to_string(SCHEMA_VERSION));
    }
}

void initialize_database()
{
    Connection conn = get_connection();
    use_write_ahead_log(conn);
    Transaction transaction(conn);
    upgrade_schema(conn);
    transaction.commit();
}

bool schema_is_current(Connection& conn)
{
    if (conn.query_one("PRAGMA journal_mode")->text("journal_mode") != u"wal") {
        return false;
    }
    const Transaction trial(conn, Transaction::Mode::Deferred);
    // Told without making them in the trial, which would read every record.
    if (lacks_later_index(conn)) {
        return false;
    }
    upgrade_schema(conn);
    return sqlite3_txn_state(conn.handle(), "main") != SQLITE_TXN_WRITE;
}

std::optional<TableColumn> missing_column(Connection& conn)
{
    Connection schema(QStringLiteral(":memory:"));
    upgrade_schema(schema);
    for (const Row& table : schema.query("SELECT name FROM sqlite_master WHERE type = 'table' "
                                         "AND name NOT LIKE 'sqlite_%' ORDER BY rowid")) {
        const QString name = table.text("name");
        const std::vector<QString> present = column_names(conn, name);
        for (const QString& column : column_names(schema, name)) {
            if (std::find(present.begin(), present.end(), column) == present.end()) {
                return TableColumn{name, column};
            }
        }
    }
    return std::nullopt;
}

void log_action(Connection& conn, const std::optional<QString>& username, const QString& action,
                const QString& detail)
{
    conn.execute("INSERT INTO audit_log (username, action, detail) VALUES (?, ?, ?)",
                 {username, action, detail});
}

std::map<qint64, qint64> rows_per_employee(const char* table)
{
    Connection conn = get_connection();
    std::map<qint64, qint64> counts;
    for (const Row& row : conn.query(std::string("SELECT employee_id, COUNT(*) AS n FROM ") + table
                                     + " GROUP BY employee_id")) {
        counts[row.integer("employee_id")] = row.integer("n");
    }
    return counts;
}

}  // namespace qm::db
