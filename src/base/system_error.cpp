/*
 * Words an errno value through strerror, decoded in the locale's encoding, and throws it as an
 * OsError.
 */
#include "base/system_error.h"

#include "base/errors.h"

#include <cstring>

namespace qm {

QString system_message(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void raise_system_error(const QString& what, int error)
{
    throw OsError(what + QStringLiteral(": ") + system_message(error));
}

}  // namespace qm
