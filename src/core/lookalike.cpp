#include "core/lookalike.h"

#include <unicode/uspoof.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace qm {
namespace {

struct CloseChecker {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

using Checker = std::unique_ptr<USpoofChecker, CloseChecker>;

void check(UErrorCode status, const char* what)
{
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU spoof checker: ") + what + ": "
                                 + u_errorName(status));
    }
}

// One checker for the process: once opened, ICU allows its tests from any thread.
const USpoofChecker* checker()
{
    static const Checker opened = [] {
        UErrorCode status = U_ZERO_ERROR;
        Checker made(uspoof_open(&status));
        check(status, "open");
        return made;
    }();
    return opened.get();
}

const UChar* units(QStringView text)
{
    static_assert(sizeof(UChar) == sizeof(char16_t));
    return reinterpret_cast<const UChar*>(text.utf16());
}

}  // namespace

bool look_alike(QStringView a, QStringView b)
{
    UErrorCode status = U_ZERO_ERROR;
    const int32_t kinds = uspoof_areConfusable(checker(), units(a), static_cast<int32_t>(a.size()),
                                               units(b), static_cast<int32_t>(b.size()), &status);
    check(status, "compare");
    return kinds != 0;
}

QString lookalike_skeleton(QStringView text)
{
    const auto length = static_cast<int32_t>(text.size());
    QString skeleton(std::max<qsizetype>(text.size(), 8), Qt::Uninitialized);
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t needed = uspoof_getSkeleton(
            checker(), 0, units(text), length, reinterpret_cast<UChar*>(skeleton.data()),
            static_cast<int32_t>(skeleton.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            skeleton.resize(needed);
            continue;
        }
        check(status, "skeleton");
        skeleton.resize(needed);
        return skeleton;
    }
}

}  // namespace qm
