#pragma once
// Lengths on the PDF page. Documents are drawn in device pixels at a fixed resolution;
// callers give lengths in millimetres and points (1/72 inch).

#include <QtGlobal>

namespace qm::documents {

inline constexpr int RESOLUTION = 1200;  // device pixels per inch

inline constexpr qreal from_mm(double mm) { return mm * RESOLUTION / 25.4; }
inline constexpr qreal from_points(double points) { return points * RESOLUTION / 72.0; }

}  // namespace qm::documents
