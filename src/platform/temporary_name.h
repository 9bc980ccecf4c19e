#pragma once
// The name of a temporary file beside the file it is made for.

#include <QByteArray>

namespace qm::platform {

// `target` (an encoded path) with `ending` added to its file name. Where the two together
// would be longer than a file name may be, the target's name is first shortened (never
// inside a character), so a file whose own name is as long as allowed still gets one.
QByteArray temporary_beside(const QByteArray& target, const QByteArray& ending);

}  // namespace qm::platform
