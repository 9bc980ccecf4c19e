#pragma once
// Texts that a reader could take for one another, as ICU's spoof checker tells from
// Unicode's table of confusable characters: "E001" in Latin, Cyrillic or Greek capitals
// or with a fullwidth "Ｅ", "E1" and "EI", and "É001" composed as one character or as "E"
// with a combining accent; and texts that differ only in case or width, once both are in
// Unicode's compatibility form with their case folded, such as "ｅ００１" and "E001".
// Thread-safe.

#include <QString>
#include <QStringView>

#include <cstddef>
#include <vector>

namespace qm {

// Whether a reader could not tell `a` from `b` (equal texts included).
bool look_alike(QStringView a, QStringView b);

// The groups of two or more of `texts` that look alike, each a list of positions in `texts`
// in ascending order, the groups in the order of their first position. A text that looks
// like two others that do not look like each other joins them into one group. Sorted by
// the forms in which the checker compares texts, without comparing every pair.
std::vector<std::vector<std::size_t>> lookalike_groups(const std::vector<QString>& texts);

}  // namespace qm
