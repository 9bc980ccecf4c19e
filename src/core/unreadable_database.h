#pragma once
// A live database that no longer opens (its first page or its schema damaged, its header
// gone, the file not a database at all) is put back without being read as a database: its
// file is kept byte for byte as the safety copy, and a good copy takes its place whole.

#include "db/sqlite.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace qm {

// What SQLite said, when `error` tells that the database file can't be read as a database
// at all (damaged, or no database); else nothing.
std::optional<QString> unreadable_database_finding(const std::exception_ptr& error);

// Whether the live database opens as a database: its first page and its schema read. A
// failure of the disk, not of the file, is a db::DbError.
bool live_database_opens();

// Copies the live file byte for byte to `safety_copy`, with its write-ahead log beside that
// when it has one, calls `before_replacing`, and puts the records of `chosen` in place of
// the live file, the live file's log and journal going with it. A file that can't be written
// is an OsError naming the safety copy or the database.
void replace_unreadable_database(db::Connection& chosen, const QString& safety_copy,
                                 const std::function<void()>& before_replacing);

}  // namespace qm
