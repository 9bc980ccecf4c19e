#pragma once
// Texts that a reader could take for one another, as ICU's spoof checker tells from
// Unicode's table of confusable characters: "E001" in Latin, Cyrillic or Greek capitals
// or with a fullwidth "Ｅ", "E1" and "EI", and "É001" composed as one character or as "E"
// with a combining accent; texts that differ only in case or width, once both are in
// Unicode's compatibility form with their case folded, such as "ｅ００１" and "E001"; and
// texts that differ only in combining marks that make no letter of their own in Unicode's
// composed form, such as "E001" with an acute accent on its "1" or with a stroke through a
// zero, which the lists' font draws where a reader may not see them, or as a look-alike of
// the digit. An accented letter that Unicode composes into one character ("É", "È", "Ç")
// has its own look: "É001" and "E001" are told apart; so has a letter with a mark of its own
// script, such as a Thai letter with a vowel sign. Thread-safe.

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <vector>

namespace qm {

// The forms in which a text is compared with others, worked out once: compare one text
// with many through this rather than afresh for every pair.
class LookalikeForms {
public:
    // The kinds of form in which texts are compared, each at its own position.
    static constexpr std::size_t KINDS = 4;

    explicit LookalikeForms(QStringView text);

    // Whether a reader could not tell the two texts apart (equal texts included).
    bool looks_like(const LookalikeForms& other) const;

private:
    // Two texts look alike when any one kind of form is equal.
    std::array<QString, KINDS> forms_;
};

// The groups of two or more of `texts` that look alike, each a list of positions in `texts`
// in ascending order, the groups in the order of their first position. A text that looks
// like two others that do not look like each other joins them into one group. Sorted by
// the forms in which the checker compares texts, without comparing every pair.
std::vector<std::vector<std::size_t>> lookalike_groups(const std::vector<QString>& texts);

}  // namespace qm
