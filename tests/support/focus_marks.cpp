/*
 * Finds the mark in two passes over a pair of pictures. The first counts the new colours of the
 * changed pixels and picks the commonest; the second counts the pixels of that colour that stand
 * out from what was there before. Both pictures need the same size, since `after` sets the
 * coordinates for both.
 */
#include "support/focus_marks.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>

namespace qm::test {

double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double c) {
            // Undoes the sRGB curve, as luminance is a weighted sum of linear light.
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
               + 0.0722 * linear(colour.blueF());
    };
    const double first = luminance(a);
    const double second = luminance(b);
    // White on black gives 1.05 / 0.05 = 21; the 0.05 also keeps black from dividing by zero.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

FocusMark focus_mark(const QImage& before, const QImage& after)
{
    std::map<QRgb, int> taken;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (after.pixel(x, y) != before.pixel(x, y)) {
                ++taken[after.pixel(x, y)];
            }
        }
    }
    // With no changed pixel, max_element would return end(), which can't be read.
    if (taken.empty()) {
        return {};
    }
    const auto by_count = [](const auto& a, const auto& b) { return a.second < b.second; };
    const QRgb most = std::max_element(taken.begin(), taken.end(), by_count)->first;
    FocusMark mark{QColor(most), 0};
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            // An unchanged pixel of this colour has a contrast of 1 with itself, so it drops out
            // without a test of its own.
            if (after.pixel(x, y) == most && contrast(mark.colour, before.pixelColor(x, y)) >= 3) {
                ++mark.standing_out;
            }
        }
    }
    return mark;
}

}  // namespace qm::test
