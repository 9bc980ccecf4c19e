/*
 * Checks copying one open SQLite database over another and reading a database's main file as raw
 * bytes. The copy tests compare table contents before and after, while the file tests write the
 * bytes read to a new path and open that as a database, which shows what the main file holds
 * without its write-ahead log.
 */
#include "db/page_copy.h"

#include "support/files.h"
#include "support/qt_printers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::db {
namespace {

class PageCopyTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // The values of the one column of `table`, in order, or "missing" without the table.
    static QStringList values_of(Connection& conn, const char* table)
    {
        QStringList values;
        // Any DbError is read as a missing table, so a mistake in the SQL would look the same.
        try {
            for (const Row& row : conn.query(std::string("SELECT * FROM ") + table)) {
                values << row.text("x");
            }
        } catch (const DbError&) {
            values << QStringLiteral("missing");
        }
        return values;
    }

private:
    QTemporaryDir dir_;
};

TEST_F(PageCopyTest, AFinishedCopyHoldsTheSourceAndADroppedOneLeavesTheDestination)
{
    Connection source(path("source.db"));
    source.exec("CREATE TABLE kept (x); INSERT INTO kept VALUES ('source');");
    Connection destination(path("destination.db"));
    destination.exec("CREATE TABLE replaced (x); INSERT INTO replaced VALUES ('destination');");
    {
        // Locked but never finished: leaving the scope drops the copy, and the destination must
        // keep its own table.
        PageCopy copy(source, destination);
        copy.lock();
    }
    EXPECT_EQ(values_of(destination, "replaced"), QStringList{"destination"});

    copy_pages(source, destination);
    EXPECT_EQ(values_of(destination, "kept"), QStringList{"source"});
    // A copy replaces the whole database and doesn't merge, so the destination's former table is
    // gone.
    EXPECT_EQ(values_of(destination, "replaced"), QStringList{"missing"});
}

TEST_F(PageCopyTest, TheLogIsFoldedIntoTheFileAndTheFileReadWhole)
{
    Connection conn(path("live.db"));
    // Automatic checkpoints are turned off, so the new table stays in the log until fold_in_log.
    // The blob of 1,500,000 bytes fills over 360 pages of SQLite's default 4096 bytes.
    conn.exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
              "CREATE TABLE logged (x); INSERT INTO logged VALUES (randomblob(1500000));");
    const auto file_alone = [&] {
        QByteArray bytes;
        EXPECT_TRUE(read_main_file(conn, [&](const QByteArray& chunk) { bytes += chunk; }));
        return bytes;
    };
    // Still only in the log: the file itself holds no table yet.
    test::write_file(path("before.db"), file_alone());
    // Under a new name the bytes have no log beside them, so opening them shows the main file's
    // content alone.
    Connection before(path("before.db"));
    EXPECT_EQ(values_of(before, "logged"), QStringList{"missing"});

    fold_in_log(conn);
    const QByteArray folded = file_alone();
    EXPECT_EQ(folded, test::file_bytes(path("live.db")));
    test::write_file(path("after.db"), folded);
    Connection after(path("after.db"));
    EXPECT_EQ(after.query_one("SELECT length(x) AS n FROM logged")->integer("n"), 1500000);
}

}  // namespace
}  // namespace qm::db
