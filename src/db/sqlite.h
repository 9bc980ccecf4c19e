#pragma once
// A thin RAII layer over the SQLite C API.
//
// Connection owns one sqlite3 handle; Statement one prepared statement; Transaction one
// explicit transaction that rolls back unless committed. Every value reaches SQL as a
// bound parameter. Rows hand back what was stored, readable by column name or position.

#include <QByteArray>
#include <QString>

#include <concepts>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qm::db {

// How long a connection waits for a lock that another connection holds before it fails.
inline constexpr int BUSY_TIMEOUT_MS = 5000;

// A stored value: NULL, a whole number, a real number, text or bytes.
using Value = std::variant<std::monostate, qint64, double, QString, QByteArray>;

// A value bound to a statement parameter.
class Param {
public:
    Param(std::nullopt_t) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Param(T value) : value_(static_cast<qint64>(value)) {}
    Param(bool value) : value_(qint64{value ? 1 : 0}) {}
    Param(double value) : value_(value) {}
    Param(const QString& value) : value_(value) {}
    Param(const char* value) : value_(QString::fromUtf8(value)) {}
    Param(const QByteArray& bytes) : value_(bytes) {}
    Param(const std::optional<QString>& value)
    {
        if (value) {
            value_ = *value;
        }
    }
    Param(const std::optional<qint64>& value)
    {
        if (value) {
            value_ = *value;
        }
    }

    const Value& value() const { return value_; }

private:
    Value value_;
};

using Params = std::vector<Param>;

// An error reported by SQLite, with its primary and extended result codes. A database file
// that could not be read or written (a full disk, a failing one) is told with its name and
// the system's own words, "Could not write /data/quillmere.db: No space left on device",
// never a bare "disk I/O error"; `file_problem` then holds those words alone, for a caller
// that names the file otherwise.
class DbError : public std::runtime_error {
public:
    DbError(int code, int extended_code, const QString& message,
            const QString& file_problem = QString());
    int code() const { return code_; }
    int extended_code() const { return extended_code_; }
    bool is_unique_violation() const;
    bool is_constraint_violation() const;
    // The database file is damaged.
    bool is_corrupt() const;
    // The file can't be read as a database at all: damaged, or no database.
    bool is_unreadable_database() const;
    // Another connection held the lock that this one waited for past its wait.
    bool is_busy() const;
    // The statement was stopped on request (StopOnRequest).
    bool is_interrupted() const;
    const QString& file_problem() const { return file_problem_; }

private:
    int code_;
    int extended_code_;
    QString file_problem_;
};

// The column names of a statement's rows, as shown and as the program's SQL spells them.
struct ColumnNames {
    std::vector<QString> shown;
    std::vector<std::string> keys;  // the same names in UTF-8, by which a row finds a column
};

// One result row, read by one thread at a time.
class Row {
public:
    Row(std::shared_ptr<const ColumnNames> names, std::vector<Value> values);

    const Value& at(int column) const;
    const Value& operator[](std::string_view name) const;
    const std::vector<QString>& names() const { return names_->shown; }
    int size() const { return static_cast<int>(values_.size()); }

    bool is_null(std::string_view name) const;
    // Text of the column; NULL reads as empty text, numbers as their text.
    QString text(std::string_view name) const;
    std::optional<QString> optional_text(std::string_view name) const;
    // Whole number of the column; NULL reads as 0.
    qint64 integer(std::string_view name) const;
    std::optional<qint64> optional_integer(std::string_view name) const;
    // Real number of the column; NULL reads as 0.
    double real(std::string_view name) const;
    QByteArray blob(std::string_view name) const;

private:
    // The whole number of the column `name`'s value.
    static qint64 integer_of(const Value& value, std::string_view name);

    std::shared_ptr<const ColumnNames> names_;
    std::vector<Value> values_;
    mutable std::size_t next_ = 0;  // where the next search by name starts
};

class Connection;

class Statement {
public:
    Statement(Connection& connection, std::string_view sql);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    // Binds the values to the parameters 1, 2, ... in order.
    void bind(const Params& params);
    // Runs the statement one step: true while it gives a row.
    bool step();
    Row row() const;
    void reset();

private:
    void check(int result) const;

    Connection* connection_;
    std::string sql_;
    sqlite3_stmt* statement_ = nullptr;
    std::shared_ptr<const ColumnNames> names_;
};

// Used by one thread at a time: a connection takes no lock of its own.
class Connection {
public:
    // ReadWrite opens only a file that exists; it can roll back a journal that a crashed
    // writer left behind, which a read-only connection cannot.
    enum class Mode { ReadWriteCreate, ReadWrite, ReadOnly };

    // Opens the database file with a busy timeout of BUSY_TIMEOUT_MS.
    explicit Connection(const QString& path, Mode mode = Mode::ReadWriteCreate);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&&) = delete;
    // Rolls back whatever was not committed, then closes.
    ~Connection();

    // Runs one or more statements that take no parameters.
    void exec(std::string_view sql);
    // Runs one statement with parameters and gives every row.
    std::vector<Row> query(std::string_view sql, const Params& params = {});
    // The first row of a statement, or nothing.
    std::optional<Row> query_one(std::string_view sql, const Params& params = {});
    // Runs one statement that changes rows; gives how many rows it changed.
    int execute(std::string_view sql, const Params& params = {});
    qint64 last_insert_id() const;

    // Closes now; errors of the close are reported.
    void close();

    sqlite3* handle() const { return db_; }
    // Raises the DbError of a call on this connection that gave `result`; called at once,
    // before anything else can change what the system last said.
    [[noreturn]] void raise(int result) const;

private:
    friend class Statement;

    // A prepared statement with its column names, kept for the next statement of the
    // same text: an operation that runs one query per employee prepares it once.
    struct Prepared {
        sqlite3_stmt* statement = nullptr;
        std::shared_ptr<const ColumnNames> names;
    };

    // The kept statement of that text, taken out so that nobody else uses it meanwhile,
    // or a newly prepared one.
    Prepared take_prepared(const std::string& sql);
    // Keeps a statement that its user has finished with, reset and without bindings.
    void keep_prepared(const std::string& sql, const Prepared& prepared);
    void finalize_kept();

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, Prepared> kept_;
};

// An explicit transaction. IMMEDIATE takes the write lock at once, for operations that
// read and then decide what to write. Rolls back on destruction unless committed.
class Transaction {
public:
    enum class Mode { Deferred, Immediate };

    explicit Transaction(Connection& connection, Mode mode = Mode::Immediate);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();

private:
    Connection& connection_;
    bool open_ = true;
};

// While it lives, the statement that `conn` runs stops, failing with a DbError that
// is_interrupted, once `stop` is requested: also a long one, such as the full integrity
// check, in the midst of its reading. A statement that begins after the request stops within
// its first steps.
class StopOnRequest {
public:
    StopOnRequest(Connection& conn, std::stop_token stop);
    StopOnRequest(const StopOnRequest&) = delete;
    StopOnRequest& operator=(const StopOnRequest&) = delete;
    ~StopOnRequest();

private:
    // Stops what the connection runs at this moment, from whichever thread asks.
    struct Interrupt {
        sqlite3* db;
        void operator()() const;
    };

    sqlite3* db_;
    std::stop_token stop_;
    std::stop_callback<Interrupt> interrupt_;
};

}  // namespace qm::db
