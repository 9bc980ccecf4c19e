#pragma once
// A database whose index no longer matches its table, as when a file is moved over a
// database in use, or after a disk fault: SQLite's quick check still says "ok", the full
// integrity check finds "wrong # of entries in index idx_clock_emp_time".

#include <QString>

namespace qm::test {

// Removes the newest clock record of the database at `path` behind the back of its index
// idx_clock_emp_time, which keeps the record's entry. The database needs a clock record and
// no other connection.
void damage_clock_index(const QString& path);

}  // namespace qm::test
