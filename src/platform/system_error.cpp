/*
 * Throws an OsError made of the caller's words, a colon and strerror's text.
 */
#include "platform/system_error.h"

#include "core/errors.h"

#include <cstring>

namespace qm::platform {

void raise_system_error(const QString& what, int error)
{
    throw OsError(what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace qm::platform
