#pragma once
// What the keyboard's focus shows: the mark that a widget takes when the focus comes to it,
// read from pictures of the widget before and after.

#include <QColor>

class QImage;

namespace qm::test {

// The contrast ratio of two colours as the web's accessibility guidelines reckon it, from 1
// (the same) to 21 (black and white).
double contrast(const QColor& a, const QColor& b);

// What changed between two pictures of the same widget: the colour that most of the
// changed pixels take, and how many of them take it while standing out at least 3 to 1
// from what they showed before.
struct FocusMark {
    QColor colour;
    int standing_out = 0;
};

FocusMark focus_mark(const QImage& before, const QImage& after);

}  // namespace qm::test
