#pragma once
// Writing a file's bytes and reading them back.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace qm::test {

// Writes `bytes` to the file at `path` in place of what it held; a failure of the test when
// they cannot all be written.
inline void write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

// The bytes of the file at `path`, or none when it cannot be read.
inline QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace qm::test
