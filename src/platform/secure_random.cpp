/*
 * Fills a byte array straight from OpenSSL's generator, and throws rather than hand back bytes
 * that were not filled.
 */
#include "platform/secure_random.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace qm::platform {

QByteArray random_bytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1) {
        throw std::runtime_error("the secure random source failed");
    }
    return bytes;
}

}  // namespace qm::platform
