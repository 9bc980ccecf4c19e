#pragma once
// A private temporary folder: a new folder in the system's temporary folder, named by a
// prefix and eight random characters (lower-case letters, digits and "_"), which only the
// current user may open (mode 0700). It is removed with everything in it when the object
// goes; errors while removing it are ignored, so a file that another program still holds
// open may stay behind with its folder. The folder stays locked for as long as its object
// lives, so that `remove_abandoned_folders` tells a folder that a crashed or stopped program
// left behind from one still in use.

#include <QString>

#include <optional>

namespace qm::platform {

class PrivateFolder {
public:
    // Makes the folder; raises OsError with the system's message when it cannot.
    explicit PrivateFolder(const QString& prefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const QString& path() const { return path_; }

    // The path of the file `name` directly inside the folder, or nothing when the name
    // would lead anywhere else (a folder part, ".", ".." or no name at all).
    std::optional<QString> file_path(const QString& name) const;

private:
    QString path_;
    int descriptor_ = -1;  // holds the lock
};

// Removes the current user's folders of this kind with this prefix that no PrivateFolder
// holds any longer, with everything in them. Never raises.
void remove_abandoned_folders(const QString& prefix);

}  // namespace qm::platform
