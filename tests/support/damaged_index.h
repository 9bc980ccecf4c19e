#pragma once
// Databases damaged as when a file is moved over a database in use, or after a disk fault:
// one whose index no longer matches its table, where SQLite's quick check still says "ok"
// and the full integrity check finds "wrong # of entries in index idx_clock_emp_time"; and
// one that still opens but one of whose tables can't be read.

#include <QString>

namespace qm::test {

// Removes the newest clock record of the database at `path` behind the back of its index
// idx_clock_emp_time, which keeps the record's entry. The database needs a clock record and
// no other connection.
void damage_clock_index(const QString& path);

// Overwrites the first page of `table` in the database file at `path`, so that reading the
// table fails with "database disk image is malformed". The database needs no other
// connection, so that no write-ahead log beside it holds that page.
void damage_table_page(const QString& path, const char* table);

}  // namespace qm::test
