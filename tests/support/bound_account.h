#pragma once
// An account that file rights bind, for the tests of what the program does with a file or
// folder that it may not write: the account that runs the tests, unless that is the
// superuser, whom no file right binds (CI runs the tests as root). The superuser runs those
// parts as the unprivileged account nobody instead, so that they are tried as a desktop user
// meets them whoever runs the tests.

#include <QString>

#include <functional>
#include <sys/types.h>

namespace qm::test {

inline constexpr uid_t NOBODY = 65534;

// Gives the file or folder at `path`, with everything in it, to the bound account, when that
// is not the account that runs the tests.
void give_to_bound_account(const QString& path);

// Makes the calling process the bound account, and gives whether it could. Makes only calls
// that are allowed between a fork and an exec: for a child process, as QProcess's child
// modifier.
bool become_bound_account();

// Runs `body` as the bound account: here, or in a child process that becomes nobody, whose
// failures fail the test. Skips the test when nobody may not reach `folder`, as on a machine
// whose folders above it let no other account through (a chroot's root made 0700).
void as_bound_account(const QString& folder, const std::function<void()>& body);

}  // namespace qm::test
