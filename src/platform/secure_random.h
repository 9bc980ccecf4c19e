#pragma once
// The secure random source: salts, keys and initialisation vectors.

#include <QByteArray>

namespace qm::platform {

// `count` bytes from the operating system's secure random source (through OpenSSL's
// generator, which it seeds). Throws std::runtime_error when the source fails.
QByteArray random_bytes(int count);

}  // namespace qm::platform
