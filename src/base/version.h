#pragma once
// The product's name and the one place where its version number is kept
// (numbering MAJOR.MINOR.PATCH).

#define QUILLMERE_VERSION "0.3.0"

namespace qm {

inline constexpr char APP_NAME[] = "Quillmere";
inline constexpr char APP_PUBLISHER[] = "Orvane";
inline constexpr char VERSION_LABEL[] = "v" QUILLMERE_VERSION;

}  // namespace qm
