#pragma once
// A file made under a temporary name beside its final one and renamed into place only once
// it is whole, so that a failure or a crash part-way never leaves a file under the final
// name. The temporary file stays locked for as long as its PendingFile lives;
// `remove_leftovers` tells a crashed writer's file from one still being written by that
// lock.

#include <QString>

#include <functional>

namespace qm::platform {

// How every temporary name ends.
inline constexpr char PENDING_SUFFIX[] = ".part";

// What putting a file in place does with a file that already has its name.
enum class Existing { Replaced, Kept };

// Who may read and write a pending file, and so the file once in place.
enum class Rights {
    OwnerOnly,  // mode 0600: the program's own files
    OfNewFile,  // the mode of any new file, 0666 less the process's umask
};

// How a pending file's failures are told, each text followed by ": " and the system's words;
// never by the temporary name.
enum class Telling {
    // By the folder while the file is made, then by the final path: "Could not create a
    // file in /data/backups", "Could not write /data/backups/copy.db to disk", "Could not
    // save /data/backups/copy.db".
    ByFolder,
    // By the final path throughout, as for a file that someone asked for: "Could not create
    // /media/usb/report.pdf", "Could not write /media/usb/report.pdf", "Could not store
    // /media/usb/report.pdf"; but by the folder when a file of the final name is there
    // already and the new one can't be made beside it: "Could not create a file in
    // /media/usb".
    ByFile,
};

class PendingFile {
public:
    // Creates an empty "<final path>.XXXXXX.part" (the X's six random characters; the final
    // name is shortened where the whole would be too long). OsError when it cannot.
    explicit PendingFile(const QString& final_path, Rights rights = Rights::OwnerOnly,
                         Telling telling = Telling::ByFolder);
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    // Removes the temporary file, and any journal SQLite left beside it, unless it was put
    // in place.
    ~PendingFile();

    // The temporary file, to be written.
    const QString& path() const { return path_; }

    // Gives the file the permission bits of `mode` (those of a file it is to replace); where
    // the system does not, the file keeps those it was made with.
    void set_mode(unsigned mode);

    // Adds all of `content` to the file. OsError when it cannot.
    void write(const QByteArray& content);

    // Flushes what was written to disk now, so that putting the file in place later takes
    // no time of its own. OsError when it cannot.
    void flush();

    // Flushes the file to disk and gives it its final name, replacing a file of that name,
    // or, with Existing::Kept, never: a file of that name then makes it fail. The folder is
    // flushed too, so that the new name lasts through a power cut. OsError when it cannot.
    void put_in_place(Existing existing = Existing::Replaced);

    // Puts the file in place as Existing::Kept does, but gives false, the file staying
    // pending, when a file of that name exists already.
    bool put_in_place_if_free();

private:
    // What failed, as told to the user.
    enum class Step { Create, Lock, Write, Place };
    QString told(Step step) const;
    // Flushes the file and gives it its final name: false, with errno saying why, when the
    // name is not given.
    bool placed(Existing existing);

    QString final_path_;
    Telling telling_;
    QString path_;
    int descriptor_ = -1;
    bool placed_ = false;
};

// Removes the temporary files in `folder` that no PendingFile holds any longer (left by a
// process that ended part-way), with their journals: only those made for a file whose name
// `ours` takes, so that another program's files of the same ending stay. Never raises.
void remove_leftovers(const QString& folder, const std::function<bool(const QString&)>& ours);

// Whether a PendingFile, of this process or another, still holds a temporary file in
// `folder` made for a name that `ours` takes: a file of that name is being made now.
bool pending_in_hand(const QString& folder, const std::function<bool(const QString&)>& ours);

}  // namespace qm::platform
