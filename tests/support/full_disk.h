#pragma once
// A full disk under SQLite: while a FullDisk lives, every write that SQLite's own file layer
// makes fails as a write to a full disk fails, with ENOSPC ("No space left on device"), so
// that SQLite reports SQLITE_FULL as it does when the disk really fills up. Only SQLite's
// writes fail; the rest of the process writes as before.

#include <sqlite3.h>

#include <cerrno>
#include <sys/types.h>

#include <array>

namespace qm::test {

class FullDisk {
public:
    FullDisk()
    {
        for (Call& call : calls_) {
            call.saved = vfs()->xGetSystemCall(vfs(), call.name);
            if (call.saved != nullptr) {
                vfs()->xSetSystemCall(vfs(), call.name, call.full);
            }
        }
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    ~FullDisk()
    {
        for (const Call& call : calls_) {
            if (call.saved != nullptr) {
                vfs()->xSetSystemCall(vfs(), call.name, call.saved);
            }
        }
    }

private:
    struct Call {
        const char* name;
        sqlite3_syscall_ptr full;
        sqlite3_syscall_ptr saved = nullptr;
    };

    static sqlite3_vfs* vfs() { return sqlite3_vfs_find(nullptr); }

    static ssize_t no_space()
    {
        errno = ENOSPC;
        return -1;
    }
    static ssize_t write(int, const void*, size_t) { return no_space(); }
    static ssize_t pwrite(int, const void*, size_t, off_t) { return no_space(); }

    // Which of them SQLite calls depends on how it was built.
    std::array<Call, 3> calls_{{
        {"write", reinterpret_cast<sqlite3_syscall_ptr>(&write)},
        {"pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&pwrite)},
        {"pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&pwrite)},
    }};
};

}  // namespace qm::test
