#pragma once
// The texts that the codes of one enum are stored as, in the order of the enum, and the
// one way between the two.

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace qm {

template <typename Code, std::size_t N>
class CodeTexts {
public:
    constexpr explicit CodeTexts(std::array<const char*, N> texts) : texts_(texts) {}

    QString text(Code code) const
    {
        return QString::fromLatin1(texts_.at(static_cast<std::size_t>(code)));
    }

    // The code of one of the texts exactly, or nothing.
    std::optional<Code> read(QStringView text) const
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (text == QLatin1StringView(texts_[i])) {
                return static_cast<Code>(i);
            }
        }
        return std::nullopt;
    }

private:
    std::array<const char*, N> texts_;
};

}  // namespace qm
