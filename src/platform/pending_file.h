#pragma once
// A file made under a temporary name beside its final one and renamed into place only once
// it is whole, so that a failure or a crash part-way never leaves a file under the final
// name. The temporary file is readable by its owner only and stays locked for as long as
// its PendingFile lives; `remove_leftovers` tells a crashed writer's file from one still
// being written by that lock.

#include <QString>

#include <functional>

namespace qm::platform {

// How every temporary name ends.
inline constexpr char PENDING_SUFFIX[] = ".part";

// What putting a file in place does with a file that already has its name.
enum class Existing { Replaced, Kept };

class PendingFile {
public:
    // Creates an empty "<final path>.XXXXXX.part" (the X's unique; the final name is
    // shortened where the whole would be too long). OsError, naming the folder, when it
    // cannot.
    explicit PendingFile(const QString& final_path);
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    // Removes the temporary file, and any journal SQLite left beside it, unless it was put
    // in place.
    ~PendingFile();

    // The temporary file, to be written.
    const QString& path() const { return path_; }

    // Flushes the file to disk and gives it its final name, replacing a file of that name,
    // or, with Existing::Kept, never: a file of that name then makes it fail. OsError,
    // naming the final path, when it cannot.
    void put_in_place(Existing existing = Existing::Replaced);

private:
    QString final_path_;
    QString path_;
    int descriptor_ = -1;
    bool placed_ = false;
};

// Removes the temporary files in `folder` that no PendingFile holds any longer (left by a
// process that ended part-way), with their journals: only those made for a file whose name
// `ours` takes, so that another program's files of the same ending stay. Never raises.
void remove_leftovers(const QString& folder, const std::function<bool(const QString&)>& ours);

}  // namespace qm::platform
