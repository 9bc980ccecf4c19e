/*
 * Turns the enum values of clock and break records into their texts and back, directions and
 * sources through a CodeTexts table each, and breaks through the shared BREAK_NAMES array.
 */
#include "core/clock_codes.h"

#include "core/code_texts.h"

namespace qm {
namespace {

constexpr CodeTexts<ClockEventType, 2> EVENT_TYPE_TEXTS({"IN", "OUT"});
constexpr CodeTexts<ClockSource, 2> SOURCE_TEXTS({"TERMINAL", "MANUAL"});

// Finds the entry by the enum's value, so BREAK_NAMES must keep the enum's order: Tea is 1 and
// takes the second entry.
const BreakName& entry_of(BreakType type)
{
    return BREAK_NAMES.at(static_cast<std::size_t>(type));
}

}  // namespace

QString event_type_text(ClockEventType type)
{
    return EVENT_TYPE_TEXTS.text(type);
}

std::optional<ClockEventType> read_event_type(QStringView text)
{
    return EVENT_TYPE_TEXTS.read(text);
}

QString source_text(ClockSource source)
{
    return SOURCE_TEXTS.text(source);
}

std::optional<ClockSource> read_source(QStringView text)
{
    return SOURCE_TEXTS.read(text);
}

QString break_type_text(BreakType type)
{
    return QString::fromLatin1(entry_of(type).text);
}

std::optional<BreakType> read_break_type(QStringView text)
{
    return code_with_text<BreakType>(BREAK_NAMES, text);
}

QString break_word(BreakType type)
{
    return QString::fromLatin1(entry_of(type).word);
}

QString break_label(BreakType type)
{
    QString word = break_word(type);
    // Needs a word of at least one letter.
    word[0] = word[0].toUpper();
    return word;
}

}  // namespace qm
