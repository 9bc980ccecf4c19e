#pragma once
// A file that several writers append to, and move aside, at once, whether in one process
// or in several: the log that a terminal and a dashboard running side by side both write.
// Each writer holds the file through its own SharedAppendFile. A turn at the file, from
// lock() to unlock(), excludes every other writer's turn, and is always taken on the file
// that the path names at that moment, whichever writer moved the earlier one aside.
// Only one thread may use an object at a time.

#include <QByteArray>
#include <QString>

#include <functional>

namespace qm::platform {

class SharedAppendFile {
public:
    // Opens the file for appending, creating it readable by its owner only when it is
    // missing. OsError when it cannot.
    explicit SharedAppendFile(const QString& path);
    SharedAppendFile(const SharedAppendFile&) = delete;
    SharedAppendFile& operator=(const SharedAppendFile&) = delete;
    ~SharedAppendFile();

    // Waits for this writer's turn (opening the file again when it was moved aside); so
    // the object is a lockable one (std::lock_guard). OsError when the file at the path
    // cannot be opened.
    void lock();
    void unlock();

    // During a turn: the file's size, with whatever the other writers have appended.
    qint64 size() const;
    // During a turn: appends `bytes`, all of them. OsError when it cannot.
    void append(const QByteArray& bytes);
    // During a turn: runs `move_aside`, which renames the file away from the path, and goes
    // on with a new, empty file at the path, the turn kept. Gives false, and goes on with
    // the same file, when `move_aside` left it where it was. OsError when no new file can
    // be made.
    bool start_anew(const std::function<void()>& move_aside);

private:
    const QString path_;
    const QByteArray name_;  // the path as the system takes it
    int descriptor_ = -1;
};

}  // namespace qm::platform
