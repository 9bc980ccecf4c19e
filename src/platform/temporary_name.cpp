#include "platform/temporary_name.h"

#include <climits>

namespace qm::platform {

QByteArray temporary_beside(const QByteArray& target, const QByteArray& ending)
{
    const qsizetype name_start = target.lastIndexOf('/') + 1;
    QByteArray name = target.mid(name_start);
    const qsizetype room = NAME_MAX - ending.size();
    if (name.size() > room) {
        qsizetype cut = room;
        // A byte of the form 10xxxxxx continues a character of UTF-8.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.truncate(cut);
    }
    return target.left(name_start) + name + ending;
}

}  // namespace qm::platform
