/*
 * Lets a test body run under an account that file rights bind. An ordinary account runs it
 * directly; the superuser forks a child that becomes nobody, and the child's exit status carries
 * the result back to the parent, which turns it into a failure or a skip. Files must be handed
 * over beforehand, while the process is still the superuser.
 */
#include "support/bound_account.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {
namespace {

bool is_superuser()
{
    return ::geteuid() == 0;
}

// The statuses with which the child tells how the body went.
constexpr int PASSED = 0;
constexpr int FAILED = 1;
constexpr int NOT_BECOME = 2;
constexpr int UNREACHABLE = 3;

}  // namespace

void give_to_bound_account(const QString& path)
{
    if (!is_superuser()) {
        return;
    }
    const std::filesystem::path top(QFile::encodeName(path).toStdString());
    // lchown changes a link itself, never its target, which may lie outside the test's folder.
    ASSERT_EQ(::lchown(top.c_str(), NOBODY, NOBODY), 0) << path.toStdString();
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(top))) {
        return;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), NOBODY, NOBODY), 0) << entry.path();
    }
}

bool become_bound_account()
{
    if (!is_superuser()) {
        return true;
    }
    // The order matters: once setuid has given up the superuser, the groups could no longer be
    // changed.
    return ::setgroups(0, nullptr) == 0 && ::setgid(NOBODY) == 0 && ::setuid(NOBODY) == 0;
}

void as_bound_account(const QString& folder, const std::function<void()>& body)
{
    if (!is_superuser()) {
        body();
        return;
    }
    // Output still buffered at the fork would be printed twice, by parent and child.
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = NOT_BECOME;
        if (become_bound_account()) {
            status = UNREACHABLE;
            if (::access(QFile::encodeName(folder).constData(), F_OK) == 0) {
                body();
                status = ::testing::Test::HasFailure() ? FAILED : PASSED;
            }
        }
        // The failures were printed as they came; the parent's own stream takes the rest.
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(status);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child as nobody ended with status " << status;
    ASSERT_NE(WEXITSTATUS(status), NOT_BECOME) << "could not become nobody";
    // The skip is made here because one recorded in the child would vanish with it.
    if (WEXITSTATUS(status) == UNREACHABLE) {
        GTEST_SKIP() << "no account but the superuser may reach " << folder.toStdString()
                     << " here";
    }
    EXPECT_EQ(WEXITSTATUS(status), PASSED) << "failed as nobody (above)";
}

}  // namespace qm::test
