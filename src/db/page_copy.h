#pragma once
// Copies of a whole database through SQLite itself: its online backup, which copies every
// page of one connection's database onto another's as one consistent state, and the bytes
// of a database file read through the handle that SQLite keeps of it.

#include "db/sqlite.h"

#include <QByteArray>

#include <functional>

struct sqlite3_backup;

namespace qm::db {

// How far a copy of pages has come: the pages copied so far, of all the source's pages.
using PagesCopied = std::function<void(qint64 done, qint64 total)>;

// SQLite's online backup of the source's main database onto the destination's. From its
// first step until it is finished or dropped it holds the destination's write lock, so that
// nothing else commits there meanwhile; dropped unfinished, it leaves the destination as it
// was. While either side is locked a step pauses briefly and tries again, for at most
// BUSY_TIMEOUT_MS; then it fails with DbError, as any other statement would.
class PageCopy {
public:
    PageCopy(Connection& source, Connection& destination);
    PageCopy(const PageCopy&) = delete;
    PageCopy& operator=(const PageCopy&) = delete;
    ~PageCopy();

    // Takes the destination's write lock, copying nothing yet: a step of no pages.
    void lock();

    // Copies every page and commits the copy. The copy is one consistent state of the
    // source: in one step, or, when told how far it has come, in steps of some thousand
    // pages under one read transaction on the source that the copy opens for them.
    void finish(const PagesCopied& copied = {});

private:
    // Gives SQLite's result, once it is none of the locks.
    int step(int pages);
    void check(int result, int wanted);

    Connection& source_;
    Connection& destination_;
    sqlite3_backup* backup_;
};

// Copies every page of the source's database onto the destination's, as PageCopy::finish.
void copy_pages(Connection& source, Connection& destination, const PagesCopied& copied = {});

// Moves what the write-ahead log holds into the file as far as no reader still needs it,
// without waiting for anyone. A log that cannot be folded in now is folded in later.
void fold_in_log(Connection& conn);

// Hands `take` the bytes of the file of the connection's main database, chunk by chunk,
// read through SQLite's own handle of the file: opening and closing a file of one's own on
// it would give up every lock this process holds there. Gives false, reading nothing, when
// SQLite holds no open file for it; a failed read is a DbError.
bool read_main_file(Connection& conn, const std::function<void(const QByteArray&)>& take);

}  // namespace qm::db
