/*
 * Damages a database in two ways: an index entry left without its record, made through SQLite
 * itself, and a table's root page overwritten in the raw file. Both look up the root page in
 * sqlite_master first.
 */
#include "support/damaged_index.h"

#include "db/sqlite.h"

#include "support/files.h"

namespace qm::test {

void damage_clock_index(const QString& path)
{
    std::optional<db::Row> index;
    {
        // The index is taken out of the schema only, its entries staying in the file...
        db::Connection conn(path, db::Connection::Mode::ReadWrite);
        // Read before the row is deleted, as the last step needs both values to restore it.
        index = conn.query_one(
            "SELECT rootpage, sql FROM sqlite_master WHERE name = 'idx_clock_emp_time'");
        conn.exec("PRAGMA writable_schema = ON;"
                  "DELETE FROM sqlite_master WHERE name = 'idx_clock_emp_time';");
    }
    {
        // ...so that removing a record leaves its entry behind...
        db::Connection conn(path, db::Connection::Mode::ReadWrite);
        conn.exec("DELETE FROM clock_events WHERE id = (SELECT MAX(id) FROM clock_events)");
    }
    // ...when the index comes back.
    db::Connection conn(path, db::Connection::Mode::ReadWrite);
    conn.exec("PRAGMA writable_schema = ON");
    conn.execute("INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) "
                 "VALUES ('index', 'idx_clock_emp_time', 'clock_events', ?, ?)",
                 {index->integer("rootpage"), index->text("sql")});
}

void damage_table_page(const QString& path, const char* table)
{
    qint64 page = 0;
    qint64 size = 0;
    {
        db::Connection conn(path, db::Connection::Mode::ReadWrite);
        page = conn.query_one("SELECT rootpage FROM sqlite_master WHERE name = ?", {table})
                   ->integer("rootpage");
        size = conn.query_one("PRAGMA page_size")->integer("page_size");
    }
    QByteArray bytes = file_bytes(path);
    // Pages are numbered from 1: with 4096-byte pages, page 5 starts at byte 16384. The
    // replacement has the same length, so later pages stay in place.
    bytes.replace((page - 1) * size, size, QByteArray(size, '\xa5'));
    write_file(path, bytes);
}

}  // namespace qm::test
