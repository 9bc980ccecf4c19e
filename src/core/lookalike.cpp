#include "core/lookalike.h"

#include <unicode/unorm2.h>
#include <unicode/uspoof.h>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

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

// Unicode's compatibility form with the case folded (NFKC_Casefold); ICU's instance is
// shared and never closed.
const UNormalizer2* folder()
{
    static const UNormalizer2* instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* made = unorm2_getNFKCCasefoldInstance(&status);
        check(status, "fold");
        return made;
    }();
    return instance;
}

const UChar* units(QStringView text)
{
    static_assert(sizeof(UChar) == sizeof(char16_t));
    return reinterpret_cast<const UChar*>(text.utf16());
}

// The text that an ICU call writes into the buffer it is given, given again a buffer of
// the length it asks for when the first is too short.
template <typename Call>
QString icu_text(qsizetype guess, const char* what, Call call)
{
    QString made(std::max<qsizetype>(guess, 8), Qt::Uninitialized);
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t needed = call(reinterpret_cast<UChar*>(made.data()),
                                    static_cast<int32_t>(made.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            made.resize(needed);
            continue;
        }
        check(status, what);
        made.resize(needed);
        return made;
    }
}

// The form in which the checker compares texts (Unicode's "skeleton"): two texts are
// confusable exactly when their skeletons are equal.
QString skeleton(QStringView text)
{
    return icu_text(text.size(), "skeleton", [text](UChar* out, int32_t room, UErrorCode* status) {
        return uspoof_getSkeleton(checker(), 0, units(text), static_cast<int32_t>(text.size()),
                                  out, room, status);
    });
}

QString folded(QStringView text)
{
    return icu_text(text.size(), "fold", [text](UChar* out, int32_t room, UErrorCode* status) {
        return unorm2_normalize(folder(), units(text), static_cast<int32_t>(text.size()), out,
                                room, status);
    });
}

// The two forms by which texts look alike: the skeleton of the text as it stands, which
// keeps "EI" beside "E1" (folding the case would make the "I" an "i", no longer like a
// "1"), and that of its folded form, which keeps "ｅ００１" beside "E001".
std::pair<QString, QString> compared_forms(QStringView text)
{
    return {skeleton(text), skeleton(folded(text))};
}

// The root of a position's group, each position on the way pointed at it.
std::size_t root_of(std::vector<std::size_t>& parent, std::size_t at)
{
    while (parent[at] != at) {
        parent[at] = parent[parent[at]];
        at = parent[at];
    }
    return at;
}

}  // namespace

bool look_alike(QStringView a, QStringView b)
{
    const std::pair<QString, QString> first = compared_forms(a);
    const std::pair<QString, QString> second = compared_forms(b);
    return first.first == second.first || first.second == second.second;
}

std::vector<std::vector<std::size_t>> lookalike_groups(const std::vector<QString>& texts)
{
    std::vector<std::size_t> parent(texts.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    // The first position seen with each form of either kind; a later one joins its group.
    std::map<QString, std::size_t> as_is;
    std::map<QString, std::size_t> as_folded;
    const auto join = [&parent](std::map<QString, std::size_t>& seen, const QString& form,
                                std::size_t at) {
        const auto [found, first] = seen.emplace(form, at);
        if (!first) {
            const std::size_t a = root_of(parent, found->second);
            const std::size_t b = root_of(parent, at);
            parent[std::max(a, b)] = std::min(a, b);
        }
    };
    for (std::size_t at = 0; at < texts.size(); ++at) {
        const auto [skeleton_as_is, skeleton_folded] = compared_forms(texts[at]);
        join(as_is, skeleton_as_is, at);
        join(as_folded, skeleton_folded, at);
    }
    std::map<std::size_t, std::vector<std::size_t>> by_root;
    for (std::size_t at = 0; at < texts.size(); ++at) {
        by_root[root_of(parent, at)].push_back(at);
    }
    std::vector<std::vector<std::size_t>> groups;
    for (auto& [root, members] : by_root) {
        if (members.size() > 1) {
            groups.push_back(std::move(members));
        }
    }
    return groups;
}

}  // namespace qm
