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

// The code whose entry has exactly that text as its `text` (or as its `field`), in a table
// of entries in the order of the enum (a table that holds more about each code than its
// text), or nothing.
template <typename Code, typename Entry, std::size_t N>
std::optional<Code> code_with_text(const std::array<Entry, N>& entries, QStringView text,
                                   const char* Entry::*field = &Entry::text)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1StringView(entries[i].*field)) {
            return static_cast<Code>(i);
        }
    }
    return std::nullopt;
}

// A table of nothing but the texts.
template <typename Code, std::size_t N>
class CodeTexts {
public:
    constexpr explicit CodeTexts(std::array<const char*, N> texts)
    {
        for (std::size_t i = 0; i < N; ++i) {
            entries_[i].text = texts[i];
        }
    }

    QString text(Code code) const
    {
        return QString::fromLatin1(entries_.at(static_cast<std::size_t>(code)).text);
    }

    // The code of one of the texts exactly, or nothing.
    std::optional<Code> read(QStringView text) const { return code_with_text<Code>(entries_, text); }

private:
    struct Entry {
        const char* text = nullptr;
    };
    std::array<Entry, N> entries_{};
};

}  // namespace qm
