#pragma once
// Texts that a reader could take for one another, as ICU's spoof checker tells from
// Unicode's table of confusable characters: "E001" in Latin, Cyrillic or Greek capitals
// or with a fullwidth "Ｅ", and "É001" composed as one character or as "E" with a
// combining accent. Thread-safe.

#include <QString>
#include <QStringView>

namespace qm {

// Whether a reader could not tell `a` from `b` (equal texts included).
bool look_alike(QStringView a, QStringView b);

// The form in which the checker compares texts (Unicode's "skeleton"): two texts look
// alike exactly when their skeletons are equal, so many texts are sorted into groups of
// look-alikes by it at once, without comparing every pair.
QString lookalike_skeleton(QStringView text);

}  // namespace qm
