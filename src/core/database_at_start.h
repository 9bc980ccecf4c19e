#pragma once
// What a start reads of its database before the first window: whether the start is to
// change it, and whether there is any account yet. The readings share one connection, kept
// open between them: each new connection reads the schema again.

#include "db/sqlite.h"

#include <optional>

namespace qm {

class DatabaseAtStart {
public:
    // What this start is to do to the database.
    enum class Change {
        None,     // nothing: its schema is current and it keeps its write-ahead log
        Upgrade,  // bring it up to date: an earlier version's, or in the rollback journal
        Create,   // make it: there is no file yet
    };

    // Opens the database when its file is there, to find out, and keeps the connection for
    // the next reading. A file that can't be read as a database fails as a connection does.
    Change change_needed();

    // Makes the database, or brings it up to date, on connections of its own.
    void make_current();

    // Whether the `users` table has any row (inactive accounts count), on the connection
    // kept, else a new one.
    bool has_users();

    // Lets the connection kept go: the start's next steps read and write through their own.
    void close() { conn_.reset(); }

private:
    std::optional<db::Connection> conn_;
};

}  // namespace qm
