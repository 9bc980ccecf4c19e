#include "core/lookalike.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>
#include <unicode/uspoof.h>

#include <algorithm>
#include <array>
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

// Unicode's composed form (NFC), and its compatibility form with the case folded
// (NFKC_Casefold); ICU's instances are shared and never closed.
const UNormalizer2* normalizer(const UNormalizer2* (*get)(UErrorCode*), const char* what)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* made = get(&status);
    check(status, what);
    return made;
}

const UNormalizer2* composer()
{
    static const UNormalizer2* const instance = normalizer(unorm2_getNFCInstance, "compose");
    return instance;
}

const UNormalizer2* folder()
{
    static const UNormalizer2* const instance =
        normalizer(unorm2_getNFKCCasefoldInstance, "fold");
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

QString normalized(const UNormalizer2* form, QStringView text, const char* what)
{
    return icu_text(text.size(), what, [form, text](UChar* out, int32_t room, UErrorCode* status) {
        return unorm2_normalize(form, units(text), static_cast<int32_t>(text.size()), out, room,
                                status);
    });
}

// Combining marks that take no room of their own: nonspacing and enclosing marks.
bool is_mark(UChar32 c)
{
    return (U_GET_GC_MASK(c) & (U_GC_MN_MASK | U_GC_ME_MASK)) != 0;
}

UScriptCode script_of(UChar32 c)
{
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    check(status, "script");
    return script;
}

// Whether the mark is one of those that any script shares (accents, strokes, circles) or one
// of another script than the character it follows: a Thai vowel sign on a Thai letter is part
// of how the letter is written, and stays.
bool is_loose(UChar32 mark, UScriptCode base_script)
{
    const UScriptCode script = script_of(mark);
    return script == USCRIPT_INHERITED || script != base_script;
}

// Each code point of the text, given to `take` with the text's units that make it.
template <typename Take>
void for_each_code_point(QStringView text, Take take)
{
    const UChar* in = units(text);
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 c = 0;
        U16_NEXT(in, at, length, c);
        take(c, text.sliced(start, at - start));
    }
}

bool has_marks(QStringView text)
{
    bool found = false;
    for_each_code_point(text, [&found](UChar32 c, QStringView) { found = found || is_mark(c); });
    return found;
}

// The skeleton of the text without the loose combining marks that its composed form (NFC)
// leaves standing, as no letter of its own takes them: an accent on a digit, which the lists'
// font draws where it is lost above the digit or as a speck or a line below it, a stroke
// through a zero, which makes a look-alike of the zero, a second accent on a letter, or a
// Thai vowel sign on a Latin letter. An accented letter that Unicode composes into one
// character ("É", "È", "Ç") keeps its accent, and a letter its own script's marks. The text's
// own skeleton, `text_skeleton`, when it has no mark at all, as most numbers have none.
QString skeleton_without_loose_marks(QStringView text, const QString& text_skeleton)
{
    if (!has_marks(text)) {
        return text_skeleton;
    }
    const QString composed = normalized(composer(), text, "compose");
    QString kept;
    kept.reserve(composed.size());
    UScriptCode base_script = USCRIPT_COMMON;
    for_each_code_point(composed, [&kept, &base_script](UChar32 c, QStringView units) {
        if (!is_mark(c)) {
            base_script = script_of(c);
            kept.append(units);
        } else if (!is_loose(c, base_script)) {
            kept.append(units);
        }
    });
    return skeleton(kept);
}

// The forms by which texts look alike, each kind at its own position: the skeleton of the
// text as it stands, which keeps "EI" beside "E1" (folding the case would make the "I" an
// "i", no longer like a "1"); that of its folded form, which keeps "ｅ００１" beside "E001";
// and those two without the text's loose marks, which keep "E001" with an accent on its "1"
// beside "E001".
std::array<QString, LookalikeForms::KINDS> compared_forms(QStringView text)
{
    const QString folded = normalized(folder(), text, "fold");
    QString as_is = skeleton(text);
    QString as_folded = skeleton(folded);
    QString as_is_unmarked = skeleton_without_loose_marks(text, as_is);
    QString folded_unmarked = skeleton_without_loose_marks(folded, as_folded);
    return {std::move(as_is), std::move(as_folded), std::move(as_is_unmarked),
            std::move(folded_unmarked)};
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

LookalikeForms::LookalikeForms(QStringView text)
    : forms_(compared_forms(text))
{
}

bool LookalikeForms::looks_like(const LookalikeForms& other) const
{
    for (std::size_t kind = 0; kind < forms_.size(); ++kind) {
        if (forms_[kind] == other.forms_[kind]) {
            return true;
        }
    }
    return false;
}

std::vector<std::vector<std::size_t>> lookalike_groups(const std::vector<QString>& texts)
{
    std::vector<std::size_t> parent(texts.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    // The first position seen with each form of each kind; a later one joins its group.
    std::array<std::map<QString, std::size_t>, LookalikeForms::KINDS> seen_forms;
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
        const std::array<QString, LookalikeForms::KINDS> forms = compared_forms(texts[at]);
        for (std::size_t kind = 0; kind < forms.size(); ++kind) {
            join(seen_forms[kind], forms[kind], at);
        }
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
