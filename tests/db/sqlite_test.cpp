/*
 * Exercises the SQLite layer through connections from get_connection: typed reads from rows, bound
 * values, reuse of prepared statements, rollback, locks, interruption and the wording of errors.
 * Connections opened within one test share one database, which is how the rollback and lock tests
 * see what another connection left behind. Several tests count the rows of audit_log and so rely
 * on it starting empty. The error tests tell apart failures that SQLite reports under the same
 * code.
 */
#include "db/database.h"

#include "support/data_folder.h"
#include "support/full_disk.h"

#include "base/paths.h"

#include "base/errors.h"

#include <QThread>

#include <cerrno>
#include <limits>
#include <stop_token>
#include <thread>

namespace qm::db {
namespace {

class SqliteTest : public test::DataFolderTest {
protected:
    // Counts through the connection it is given, so uncommitted rows of that same connection are
    // included. The alias n is the name the value is read back by.
    static qint64 count(Connection& conn)
    {
        return conn.query_one("SELECT COUNT(*) AS n FROM audit_log")->integer("n");
    }
};

TEST_F(SqliteTest, RowsReadByNameAndPosition)
{
    Connection conn = get_connection();
    // A SELECT without a table gives exactly one row, so the result is dereferenced without a
    // check.
    const Row row = *conn.query_one("SELECT 1 AS one, 2.5 AS half, 'x' AS text, NULL AS empty, "
                                    "x'0001' AS bytes");
    EXPECT_EQ(row.integer("one"), 1);
    EXPECT_EQ(row.real("half"), 2.5);
    EXPECT_EQ(row.text("text"), u"x");
    EXPECT_TRUE(row.is_null("empty"));
    EXPECT_EQ(row.optional_text("empty"), std::nullopt);
    // The leading zero byte would end the value at once if it were read as a C string.
    EXPECT_EQ(row.blob("bytes"), QByteArray::fromHex("0001"));
    // std::get throws when the variant holds another type, so this also checks that a whole number
    // is kept as qint64.
    EXPECT_EQ(std::get<qint64>(row.at(0)), 1);
    EXPECT_THROW(row["missing"], std::out_of_range);
}

TEST_F(SqliteTest, RealsReadAsWholeNumbersOnlyWithinTheirRange)
{
    Connection conn = get_connection();
    // The lowest value is -2^63, which a double holds exactly, so it is still in range. 9e999 is
    // too large for a double and becomes infinity.
    const Row row = *conn.query_one(
        "SELECT -9223372036854775808.0 AS lowest, -7.9 AS negative, 9223372036854775807.0 AS "
        "past, 1e308 AS huge, 9e999 AS infinite, -9e999 AS negative_infinite");
    EXPECT_EQ(row.integer("lowest"), std::numeric_limits<qint64>::min());
    // The fraction is cut off towards zero: -7.9 gives -7, where rounding down would give -8.
    EXPECT_EQ(row.integer("negative"), -7);
    // The double nearest the largest whole number is 2^63, one past it.
    for (const char* column : {"past", "huge", "infinite", "negative_infinite"}) {
        EXPECT_THROW(row.integer(column), DataError) << column;
    }
    // The loop above has already shown that this column throws, so only the wording is checked
    // here.
    try {
        row.integer("huge");
    } catch (const DataError& error) {
        EXPECT_STREQ(error.what(), "The column huge holds 1e+308, which is not a whole number.");
    }
}

TEST_F(SqliteTest, ADatabaseOutOfRowNumbersIsToldAsSuchNotAsTheDisk)
{
    Connection conn = get_connection();
    // sqlite_sequence keeps the last number used by an AUTOINCREMENT table. With 2^63 - 1 stored
    // there no next number exists, and the insert fails with the code SQLite also uses for a full
    // disk.
    conn.execute("INSERT INTO sqlite_sequence (name, seq) VALUES ('audit_log', ?)",
                 {std::numeric_limits<qint64>::max()});
    // What the system last said about something else, a full disk earlier among it.
    for (const int earlier : {ENOENT, ENOSPC}) {
        // Set by hand just before the insert, so that a leftover ENOSPC would show up in the
        // message if errno were taken for the cause. Both rounds must give the same text.
        errno = earlier;
        try {
            conn.execute("INSERT INTO audit_log (action) VALUES ('Employee added')");
            ADD_FAILURE() << earlier;
        } catch (const DbError& error) {
            EXPECT_EQ(error.what(), "The database " + db_path().toStdString()
                                        + " can take no more records: database or disk is full")
                << earlier;
            EXPECT_TRUE(error.file_problem().isEmpty()) << earlier;
        }
    }
}

TEST_F(SqliteTest, ValuesAreBoundNeverSpliced)
{
    Connection conn = get_connection();
    // Spliced into the statement, the quote would close the literal and the rest would run as SQL.
    // Bound, it comes back letter for letter.
    const QString hostile = QStringLiteral("x'); DROP TABLE audit_log; --");
    conn.execute("INSERT INTO audit_log (action, detail) VALUES (?, ?)", {hostile, hostile});
    EXPECT_EQ(conn.query_one("SELECT detail FROM audit_log")->text("detail"), hostile);
}

TEST_F(SqliteTest, UncommittedWorkIsRolledBack)
{
    {
        Connection conn = get_connection();
        // Declared after the connection and so destroyed before it: the rollback of the
        // uncommitted insert still has an open connection to run on.
        Transaction transaction(conn);
        conn.execute("INSERT INTO audit_log (action) VALUES ('a')");
    }
    {
        Connection conn = get_connection();
        // A bare BEGIN has no Transaction object to undo it, so here only the end of the
        // connection can drop the insert.
        conn.exec("BEGIN");
        conn.execute("INSERT INTO audit_log (action) VALUES ('b')");
    }
    // A new connection sees only what was committed, which must be neither 'a' nor 'b'.
    Connection conn = get_connection();
    EXPECT_EQ(count(conn), 0);
}

// Statements of the same text are prepared once per connection and reused; one still in
// use is never handed out again, and one that failed leaves nothing behind for the next.
TEST_F(SqliteTest, StatementsOfTheSameTextCanBeUsedOneInsideTheOther)
{
    Connection conn = get_connection();
    for (const char* action : {"a", "b", "c"}) {
        conn.execute("INSERT INTO audit_log (action) VALUES (?)", {action});
    }
    constexpr std::string_view all = "SELECT action FROM audit_log ORDER BY id";
    QStringList pairs;
    {
        // outer stays halfway through its rows while the inner query runs the same text. Sharing
        // one prepared statement would restart or end the outer loop; with two, three rows inside
        // three rows give nine pairs. The block ends outer before the inserts below.
        Statement outer(conn, all);
        while (outer.step()) {
            for (const Row& inner : conn.query(all)) {
                pairs << outer.row().text("action") + inner.text("action");
            }
        }
    }
    EXPECT_EQ(pairs, QStringList({"aa", "ab", "ac", "ba", "bb", "bc", "ca", "cb", "cc"}));

    constexpr std::string_view insert = "INSERT INTO audit_log (id, action) VALUES (?, ?)";
    // The first insert above took id 1, so this one clashes. The next call has the same text and
    // must work with its own values, bringing the count from 3 to 4.
    EXPECT_THROW(conn.execute(insert, {1, "clash"}), DbError);
    conn.execute(insert, {10, "after"});
    EXPECT_EQ(count(conn), 4);
    conn.close();  // kept statements do not keep the database open
}

TEST_F(SqliteTest, WriterWaitsForAnotherConnectionsLock)
{
    Connection holder = get_connection();
    auto transaction = std::make_unique<Transaction>(holder);
    // The write lock is held from here on, before the second thread starts, so the waiter is sure
    // to meet it.
    holder.execute("INSERT INTO audit_log (action) VALUES ('first')");
    std::thread releaser([&] {
        QThread::msleep(300);
        transaction->commit();
    });
    Connection waiter = get_connection();
    {
        // The lock is released only after about 300 ms, so this transaction has to wait for it
        // instead of failing as busy.
        Transaction second(waiter);
        waiter.execute("INSERT INTO audit_log (action) VALUES ('second')");
        second.commit();
    }
    // Joined before the count, so the other thread is done with holder and its transaction before
    // they are destroyed.
    releaser.join();
    EXPECT_EQ(count(waiter), 2);
}

// A statement that would never end stops once asked to, while it runs or before it began;
// the connection then works as before.
TEST_F(SqliteTest, AStatementStopsWhenAskedTo)
{
    Connection conn = get_connection();
    const auto stopped = [&conn](std::stop_source& stop) {
        // Lives only as long as this call, so a stop asked for here does not reach statements run
        // later on the connection.
        const StopOnRequest stopping(conn, stop.get_token());
        try {
            // The recursion has no limit and COUNT needs all of its rows, so the statement never
            // gives a row by itself and can only end by being interrupted.
            conn.query_one("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                           "SELECT COUNT(*) AS n FROM n");
        } catch (const DbError& error) {
            return error.is_interrupted();
        }
        return false;
    };
    std::stop_source later;
    std::thread asking([&later] {
        // The pause gives the statement time to start, so this request arrives while it runs.
        QThread::msleep(50);
        later.request_stop();
    });
    EXPECT_TRUE(stopped(later));
    asking.join();
    std::stop_source before;
    before.request_stop();
    // The request is older than the statement. An SQLite interrupt acts only on statements already
    // running, so the stop has to be noticed in another way here.
    EXPECT_TRUE(stopped(before));
    EXPECT_EQ(conn.query_one("SELECT 1 AS one")->integer("one"), 1);
}

TEST_F(SqliteTest, ForeignKeysAreOnForEveryConnection)
{
    Connection conn = get_connection();
    // SQLite keeps this setting per connection and not in the database file, so it has to be made
    // anew on each one.
    EXPECT_EQ(conn.query_one("PRAGMA foreign_keys")->integer("foreign_keys"), 1);
}

TEST_F(SqliteTest, UniqueViolationIsRecognised)
{
    Connection conn = get_connection();
    conn.execute("INSERT INTO settings VALUES ('a', '1')");
    try {
        conn.execute("INSERT INTO settings VALUES ('a', '2')");
        FAIL();
    } catch (const DbError& error) {
        EXPECT_TRUE(error.is_unique_violation());
    }
    try {
        conn.execute("INSERT INTO employees (employee_no, first_name, last_name, pin_hash, "
                     "pin_salt, pay_rate) VALUES ('E', 'a', 'b', 'h', 's', -1)");
        FAIL();
    } catch (const DbError& error) {
        // This row breaks a constraint other than uniqueness: the wider question is answered yes,
        // the narrower one no.
        EXPECT_TRUE(error.is_constraint_violation());
        EXPECT_FALSE(error.is_unique_violation());
    }
}

// A disk that fills up while a change is written: the failure names the file that could not
// be written and says why, as the system words it.
TEST_F(SqliteTest, AFullDiskIsToldWithTheFileThatCouldNotBeWritten)
{
    Connection conn = get_connection();
    Transaction transaction(conn);
    // 500 rows of 1000 characters leave about half a megabyte for the commit to write.
    for (int i = 0; i < 500; ++i) {
        conn.execute("INSERT INTO audit_log (action, detail) VALUES ('filler', ?)",
                     {QString(1000, u'x')});
    }
    try {
        // Made only after the inserts, so that the commit is the step that meets the full disk.
        const test::FullDisk full;
        transaction.commit();
        FAIL() << "the commit was written";
    } catch (const DbError& error) {
        EXPECT_EQ(error.code(), SQLITE_FULL);
        EXPECT_EQ(std::string(error.what()),
                  "Could not write " + db_path().toStdString() + ": No space left on device");
        // This text is what sets a real disk problem apart from a table out of row numbers, where
        // it is empty.
        EXPECT_EQ(error.file_problem(), "No space left on device");
    }
}

}  // namespace
}  // namespace qm::db
