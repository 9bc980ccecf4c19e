/*
 * Runs SQL through the SQLite C API, giving results as Qt values and failures as DbError. A query
 * takes a prepared statement from the connection's store, or prepares one, then binds, steps and
 * copies each row out; the Statement's destructor hands it back under its SQL text. Rows own their
 * values and share the column names, so they outlive the statement. Failed calls go to
 * Connection::raise, which reads the connection's last error and errno, so nothing may run in
 * between. Statement, Transaction and StopOnRequest point at the connection or its handle, so it
 * must outlive them.
 */
#include "db/sqlite.h"

#include "base/errors.h"
#include "base/system_error.h"

#include <QLocale>

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <string>

namespace qm::db {
namespace {

// A real is written with the fewest digits that read back as the same double, so 0.1 gives "0.1".
// Bytes are read as UTF-8, and NULL falls through to the empty string at the end.
QString text_of(const Value& value)
{
    if (const auto* text = std::get_if<QString>(&value)) {
        return *text;
    }
    if (const auto* whole = std::get_if<qint64>(&value)) {
        return QString::number(*whole);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return QString::number(*real, 'g', QLocale::FloatingPointShortest);
    }
    if (const auto* bytes = std::get_if<QByteArray>(&value)) {
        return QString::fromUtf8(*bytes);
    }
    return {};
}

}  // namespace

DbError::DbError(int code, int extended_code, const QString& message,
                 const QString& file_problem)
    : std::runtime_error(message.toStdString()),
      code_(code),
      extended_code_(extended_code),
      file_problem_(file_problem)
{
}

bool DbError::is_unique_violation() const
{
    // The primary code is SQLITE_CONSTRAINT for a failed CHECK, NOT NULL or foreign key as well;
    // only the extended code tells a duplicate key from those.
    return extended_code_ == SQLITE_CONSTRAINT_UNIQUE
           || extended_code_ == SQLITE_CONSTRAINT_PRIMARYKEY;
}

bool DbError::is_constraint_violation() const
{
    return code_ == SQLITE_CONSTRAINT;
}

bool DbError::is_corrupt() const
{
    return code_ == SQLITE_CORRUPT;
}

bool DbError::is_unreadable_database() const
{
    return code_ == SQLITE_CORRUPT || code_ == SQLITE_NOTADB;
}

bool DbError::is_busy() const
{
    return code_ == SQLITE_BUSY;
}

bool DbError::is_interrupted() const
{
    return code_ == SQLITE_INTERRUPT;
}

// ---- Row ----

Row::Row(std::shared_ptr<const ColumnNames> names, std::vector<Value> values)
    : names_(std::move(names)), values_(std::move(values))
{
}

const Value& Row::at(int column) const
{
    // The checked at() throws std::out_of_range for a column past the end, and for a negative one
    // too, which the cast turns into a huge index.
    return values_.at(static_cast<std::size_t>(column));
}

const Value& Row::operator[](std::string_view name) const
{
    // Readers mostly take a row's columns in their order: the search starts after the
    // column found last, and goes round.
    const std::vector<std::string>& keys = names_->keys;
    // With the columns id, name, pay, reading name leaves next_ at 2, so pay is found at the first
    // look and id after one wrap to 0. Counting `left` down compares an unknown name with each
    // column once before the throw. Names must match byte for byte, case included.
    std::size_t i = next_;
    for (std::size_t left = keys.size(); left > 0; --left, ++i) {
        // After the last column was read next_ equals keys.size(), so the wrap has to come before
        // the index is used.
        if (i == keys.size()) {
            i = 0;
        }
        if (keys[i] == name) {
            next_ = i + 1;
            return values_[i];
        }
    }
    throw std::out_of_range("no column named " + std::string(name));
}

bool Row::is_null(std::string_view name) const
{
    return std::holds_alternative<std::monostate>((*this)[name]);
}

QString Row::text(std::string_view name) const
{
    return text_of((*this)[name]);
}

std::optional<QString> Row::optional_text(std::string_view name) const
{
    const Value& value = (*this)[name];
    if (std::holds_alternative<std::monostate>(value)) {
        return std::nullopt;
    }
    return text_of(value);
}

qint64 Row::integer(std::string_view name) const
{
    return integer_of((*this)[name], name);
}

// A real loses its fraction toward zero: 2.9 gives 2 and -2.9 gives -2. Text that does not parse
// as a whole number gives 0, as NULL and bytes do.
qint64 Row::integer_of(const Value& value, std::string_view name)
{
    if (const auto* whole = std::get_if<qint64>(&value)) {
        return *whole;
    }
    if (const auto* real = std::get_if<double>(&value)) {
        // -2^63 and 2^63 exactly as doubles: a real outside them, infinity or NaN has no
        // whole number to give.
        constexpr double LOWEST = -9223372036854775808.0;
        // The range is tested in the negative so that NaN, which fails both comparisons, is
        // refused as well. The upper end is open because 2^63 is one more than the largest qint64,
        // and casting it would be undefined.
        if (!(*real >= LOWEST && *real < -LOWEST)) {
            throw DataError(QStringLiteral("The column %1 holds %2, which is not a whole number.")
                                .arg(QLatin1StringView(name.data(),
                                                       static_cast<qsizetype>(name.size())),
                                     text_of(value)));
        }
        return static_cast<qint64>(std::trunc(*real));
    }
    if (const auto* text = std::get_if<QString>(&value)) {
        return text->trimmed().toLongLong();
    }
    return 0;
}

std::optional<qint64> Row::optional_integer(std::string_view name) const
{
    const Value& value = (*this)[name];
    if (std::holds_alternative<std::monostate>(value)) {
        return std::nullopt;
    }
    return integer_of(value, name);
}

double Row::real(std::string_view name) const
{
    const Value& value = (*this)[name];
    if (const auto* real = std::get_if<double>(&value)) {
        return *real;
    }
    if (const auto* whole = std::get_if<qint64>(&value)) {
        return static_cast<double>(*whole);
    }
    if (const auto* text = std::get_if<QString>(&value)) {
        return text->trimmed().toDouble();
    }
    return 0.0;
}

QByteArray Row::blob(std::string_view name) const
{
    const Value& value = (*this)[name];
    if (const auto* bytes = std::get_if<QByteArray>(&value)) {
        return *bytes;
    }
    if (const auto* text = std::get_if<QString>(&value)) {
        return text->toUtf8();
    }
    // Numbers and NULL give empty bytes; unlike text(), this does not write a number out.
    return {};
}

// ---- Statement ----

Statement::Statement(Connection& connection, std::string_view sql)
    : connection_(&connection), sql_(sql)
{
    // If the prepare throws, the destructor does not run, so there is nothing to hand back.
    Connection::Prepared prepared = connection.take_prepared(sql_);
    statement_ = prepared.statement;
    names_ = std::move(prepared.names);
}

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_),
      sql_(std::move(other.sql_)),
      statement_(other.statement_),
      names_(std::move(other.names_))
{
    // A null statement_ marks the moved-from object, whose destructor then does nothing; otherwise
    // both objects would hand back the same sqlite3_stmt.
    other.statement_ = nullptr;
}

Statement::~Statement()
{
    if (statement_ != nullptr) {
        connection_->keep_prepared(sql_, {statement_, names_});
    }
}

void Statement::check(int result) const
{
    if (result != SQLITE_OK) {
        connection_->raise(result);
    }
}

void Statement::bind(const Params& params)
{
    // SQLite counts parameters from 1. A value too many fails with SQLITE_RANGE, while a parameter
    // without a value stays NULL on a freshly taken statement. One that has been stepped needs
    // reset() before it is bound again, or SQLite answers SQLITE_MISUSE.
    int index = 1;
    for (const Param& param : params) {
        const Value& value = param.value();
        if (const auto* whole = std::get_if<qint64>(&value)) {
            check(sqlite3_bind_int64(statement_, index, *whole));
        } else if (const auto* real = std::get_if<double>(&value)) {
            check(sqlite3_bind_double(statement_, index, *real));
        } else if (const auto* text = std::get_if<QString>(&value)) {
            const QByteArray utf8 = text->toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which it must, since utf8 is
            // gone at the end of this branch and the statement is stepped later.
            check(sqlite3_bind_text64(statement_, index, utf8.constData(),
                                      static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                                      SQLITE_UTF8));
        } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
            check(sqlite3_bind_blob64(statement_, index, bytes->constData(),
                                      static_cast<sqlite3_uint64>(bytes->size()),
                                      SQLITE_TRANSIENT));
        } else {
            check(sqlite3_bind_null(statement_, index));
        }
        ++index;
    }
}

bool Statement::step()
{
    errno = 0;  // so that a failure is told by what the system said during this step alone
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result == SQLITE_DONE) {
        return false;
    }
    connection_->raise(result);
}

// Call it only after step() gave true. The values are copied because SQLite's text and blob
// pointers last only until the next step or reset. The type is asked for each value, since SQLite
// lets one column hold different types in different rows.
Row Statement::row() const
{
    std::vector<Value> values;
    const int columns = static_cast<int>(names_->keys.size());
    values.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        switch (sqlite3_column_type(statement_, i)) {
        case SQLITE_INTEGER:
            values.emplace_back(static_cast<qint64>(sqlite3_column_int64(statement_, i)));
            break;
        case SQLITE_FLOAT:
            values.emplace_back(sqlite3_column_double(statement_, i));
            break;
        case SQLITE_TEXT:
            // Passing the byte count keeps text with a NUL character inside from being cut there.
            values.emplace_back(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement_, i)),
                sqlite3_column_bytes(statement_, i)));
            break;
        case SQLITE_BLOB: {
            // For a blob of no bytes SQLite gives a null pointer, which QByteArray takes as empty.
            const void* data = sqlite3_column_blob(statement_, i);
            values.emplace_back(QByteArray(static_cast<const char*>(data),
                                           sqlite3_column_bytes(statement_, i)));
            break;
        }
        default:
            values.emplace_back(std::monostate{});
        }
    }
    return Row(names_, std::move(values));
}

void Statement::reset()
{
    // sqlite3_reset repeats the error of a failed step, which step() has already raised, so its
    // result is not looked at. It leaves the bindings in place, hence the second call.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

// ---- Connection ----

Connection::Connection(const QString& path, Mode mode)
{
    int flags = SQLITE_OPEN_READONLY;
    if (mode == Mode::ReadWrite) {
        flags = SQLITE_OPEN_READWRITE;
    } else if (mode == Mode::ReadWriteCreate) {
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    }
    // A connection serves one operation on one thread at a time, so SQLite need not lock
    // it around every call (which, for each column of each row read, it otherwise does).
    flags |= SQLITE_OPEN_NOMUTEX;
    const QByteArray file = path.toUtf8();
    const int result = sqlite3_open_v2(file.constData(), &db_, flags, nullptr);
    if (result != SQLITE_OK) {
        // SQLite mostly gives a handle even when opening fails, to carry the message; it is null
        // when there was no memory for one. The message and code are read before the close frees
        // them, and the close is done here because a constructor that throws gets no destructor
        // call.
        const QString message = db_ != nullptr ? QString::fromUtf8(sqlite3_errmsg(db_))
                                               : QString::fromUtf8(sqlite3_errstr(result));
        const int extended = db_ != nullptr ? sqlite3_extended_errcode(db_) : result;
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw DbError(result & 0xff, extended, message);
    }
    // From here on calls give extended codes, such as SQLITE_CONSTRAINT_UNIQUE in place of
    // SQLITE_CONSTRAINT, which is why raise masks them.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
}

Connection::Connection(Connection&& other) noexcept
    : db_(other.db_), kept_(std::move(other.kept_))
{
    // Both are emptied so that the old object's destructor neither closes the handle nor finalizes
    // the statements now owned here. A live Statement or Transaction still refers to the old
    // object, so move a connection only while it has none.
    other.db_ = nullptr;
    other.kept_.clear();
}

Connection::~Connection()
{
    finalize_kept();
    if (db_ != nullptr) {
        // Autocommit is off only inside an explicit transaction. The result of the rollback is
        // ignored, as a destructor has no way to report it.
        if (sqlite3_get_autocommit(db_) == 0) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_close_v2(db_);
    }
}

Connection::Prepared Connection::take_prepared(const std::string& sql)
{
    if (const auto kept = kept_.find(sql); kept != kept_.end()) {
        Prepared prepared = std::move(kept->second);
        kept_.erase(kept);
        return prepared;
    }
    Prepared prepared;
    errno = 0;
    // Without a tail pointer, only the first statement in the text is compiled; several at once
    // have to go through exec.
    const int result = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()),
                                          &prepared.statement, nullptr);
    if (result != SQLITE_OK) {
        raise(result);
    }
    auto names = std::make_shared<ColumnNames>();
    const int columns = sqlite3_column_count(prepared.statement);
    for (int i = 0; i < columns; ++i) {
        const char* name = sqlite3_column_name(prepared.statement, i);
        names->shown.push_back(QString::fromUtf8(name));
        names->keys.emplace_back(name);
    }
    prepared.names = std::move(names);
    return prepared;
}

void Connection::keep_prepared(const std::string& sql, const Prepared& prepared)
{
    // The reset matters for a statement left in the middle of its rows, as query_one leaves it:
    // unreset, it would hold its read open while it sits in the store.
    sqlite3_reset(prepared.statement);
    sqlite3_clear_bindings(prepared.statement);
    // The store keeps one statement per text. When two Statements of the same text were alive
    // together, the second to finish finds the place taken and its statement is finalized, as it
    // is when the connection is already closed.
    if (db_ == nullptr || !kept_.try_emplace(sql, prepared).second) {
        sqlite3_finalize(prepared.statement);
    }
}

void Connection::finalize_kept()
{
    for (const auto& [sql, prepared] : kept_) {
        sqlite3_finalize(prepared.statement);
    }
    kept_.clear();
}

void Connection::raise(int result) const
{
    // Copied first, because the calls below may change errno.
    const int system_error = errno;
    // A call such as a backup step leaves no error of its own on the connection.
    const bool told_here = (sqlite3_extended_errcode(db_) & 0xff) == (result & 0xff);
    const int extended = told_here ? sqlite3_extended_errcode(db_) : result;
    const QString message =
        QString::fromUtf8(told_here ? sqlite3_errmsg(db_) : sqlite3_errstr(result));
    // The low byte of an extended code is its primary code: SQLITE_IOERR_SHORT_READ is 522 = 2 *
    // 256 + 10, and 522 & 0xff gives 10, SQLITE_IOERR.
    const int primary = result & 0xff;
    if (primary != SQLITE_IOERR && primary != SQLITE_FULL) {
        throw DbError(primary, extended, message);
    }
    const QString file = QString::fromUtf8(sqlite3_db_filename(db_, "main"));
    // SQLite tells a disk that filled up as SQLITE_FULL and keeps no system error for it;
    // the system said so itself during the call. A SQLITE_FULL without that comes from the
    // database (its row numbers used up, say).
    bool disk_full = system_error == ENOSPC;
#ifdef EDQUOT
    disk_full = disk_full || system_error == EDQUOT;
#endif
    if (primary == SQLITE_FULL && !disk_full) {
        throw DbError(primary, extended,
                      QStringLiteral("The database %1 can take no more records: %2")
                          .arg(file, message));
    }
    // SQLite keeps the system's error only for some calls; for the others it is what the
    // system said during this call, errno having been cleared before it.
    const int system = sqlite3_system_errno(db_) != 0 ? sqlite3_system_errno(db_) : system_error;
    const QString problem = system != 0 ? system_message(system) : message;
    // Only these two codes are told as reading; all else that gets here, a full disk included, is
    // told as writing.
    const bool reading = extended == SQLITE_IOERR_READ || extended == SQLITE_IOERR_SHORT_READ;
    throw DbError(primary, extended,
                  (reading ? QStringLiteral("Could not read %1: %2")
                           : QStringLiteral("Could not write %1: %2"))
                      .arg(file, problem),
                  problem);
}

void Connection::exec(std::string_view sql)
{
    // sqlite3_exec needs text that ends in NUL, which a string_view does not promise. It stops at
    // the first statement that fails, and those before it stay done unless a transaction surrounds
    // them.
    const std::string text(sql);
    errno = 0;
    const int result = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        raise(result);
    }
}

std::vector<Row> Connection::query(std::string_view sql, const Params& params)
{
    Statement statement(*this, sql);
    statement.bind(params);
    std::vector<Row> rows;
    while (statement.step()) {
        rows.push_back(statement.row());
    }
    return rows;
}

std::optional<Row> Connection::query_one(std::string_view sql, const Params& params)
{
    Statement statement(*this, sql);
    statement.bind(params);
    if (!statement.step()) {
        return std::nullopt;
    }
    return statement.row();
}

int Connection::execute(std::string_view sql, const Params& params)
{
    Statement statement(*this, sql);
    statement.bind(params);
    while (statement.step()) {
    }
    // SQLite counts the rows of the latest INSERT, UPDATE or DELETE on the connection, so after
    // any other statement this number belongs to an earlier one.
    return sqlite3_changes(db_);
}

qint64 Connection::last_insert_id() const
{
    return sqlite3_last_insert_rowid(db_);
}

void Connection::close()
{
    if (db_ == nullptr) {
        return;
    }
    if (sqlite3_get_autocommit(db_) == 0) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // Unlike sqlite3_close_v2, sqlite3_close refuses with SQLITE_BUSY while a statement exists, so
    // the kept ones go first. If a Statement is still alive the close raises, and db_ stays set so
    // that the destructor can close it later.
    finalize_kept();
    errno = 0;
    const int result = sqlite3_close(db_);
    if (result != SQLITE_OK) {
        raise(result);
    }
    db_ = nullptr;
}

// ---- Transaction ----

Transaction::Transaction(Connection& connection, Mode mode) : connection_(connection)
{
    // If BEGIN fails, as it does inside another transaction, the constructor throws and no
    // destructor runs, so the outer transaction is not rolled back from here.
    connection_.exec(mode == Mode::Immediate ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction()
{
    // SQLite rolls back by itself after some errors, a full disk for one, and is then in
    // autocommit again; a second ROLLBACK would only fail.
    if (open_ && sqlite3_get_autocommit(connection_.handle()) == 0) {
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Transaction::commit()
{
    connection_.exec("COMMIT");
    // Reached only when COMMIT succeeded. After one that failed, on a lock for example, open_ is
    // still true and the destructor rolls back.
    open_ = false;
}

// ---- StopOnRequest ----

namespace {

// How many of SQLite's steps a statement takes between two looks at the request.
constexpr int STEPS_BETWEEN_LOOKS = 1000;

}  // namespace

// SQLite's interrupt stops what runs at the moment it comes, the long reading of a check
// among it, but not a statement that begins after it: the look between steps stops that one.
StopOnRequest::StopOnRequest(Connection& conn, std::stop_token stop)
    : db_(conn.handle()), stop_(std::move(stop)), interrupt_(stop_, Interrupt{db_})
{
    // A nonzero answer makes the running statement fail with SQLITE_INTERRUPT. SQLite holds one
    // progress handler per connection, so only one StopOnRequest may live on a connection at a
    // time.
    sqlite3_progress_handler(
        db_, STEPS_BETWEEN_LOOKS,
        [](void* self) {
            return static_cast<StopOnRequest*>(self)->stop_.stop_requested() ? 1 : 0;
        },
        this);
}

StopOnRequest::~StopOnRequest()
{
    // The handler reads stop_ through `this`, so it is removed before the members go. interrupt_,
    // declared last, is destroyed first, and its destructor waits for a callback running on
    // another thread; after that no interrupt can reach the handle from here.
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

void StopOnRequest::Interrupt::operator()() const
{
    sqlite3_interrupt(db);
}

}  // namespace qm::db
