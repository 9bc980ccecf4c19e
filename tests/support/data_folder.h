#pragma once
// A test fixture that points the program at a fresh, empty data folder with the schema
// in place, and at a fresh per-user configuration folder, and puts the environment back
// afterwards; and one that also has an administrator signed in.

#include "support/qt_printers.h"
#include "support/scoped_env.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace qm::test {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The data folder of this test.
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QTemporaryDir config_dir_;
    std::unique_ptr<ScopedEnv> env_;
    std::unique_ptr<ScopedEnv> config_env_;
};

// A DataFolderTest during which `username` is signed in with `role`, an administrator's
// unless given; nobody is signed in afterwards.
class SignedInTest : public DataFolderTest {
protected:
    explicit SignedInTest(QString username = QStringLiteral("boss"),
                          QString role = QStringLiteral("admin"));

    void SetUp() override;
    void TearDown() override;

private:
    QString username_;
    QString role_;
};

}  // namespace qm::test
