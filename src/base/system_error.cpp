#include "base/system_error.h"

#include "base/errors.h"

#include <cstring>

namespace qm {

void raise_system_error(const QString& what, int error)
{
    throw OsError(what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace qm
