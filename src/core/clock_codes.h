#pragma once
// The codes of clock and break records that travel between functions as enum values: the
// direction of a clock record and the kind of a break. Each has one mapping to the text
// that the database stores and the screens pass, which stays as it always was.

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace qm {

// A clock-in or a clock-out.
enum class ClockEventType { In, Out };

// "IN" or "OUT", as stored in clock_events.event_type.
QString event_type_text(ClockEventType type);

// The type of one of those two texts exactly, or nothing.
std::optional<ClockEventType> read_event_type(QStringView text);

// Where a clock record or a break came from: the terminal, or a manager's correction.
enum class ClockSource { Terminal, Manual };

// "TERMINAL" or "MANUAL", as stored in the source column of clock_events and break_events.
QString source_text(ClockSource source);

// The source of one of those two texts exactly, or nothing.
std::optional<ClockSource> read_source(QStringView text);

// A lunch or a tea break.
enum class BreakType { Lunch, Tea };

struct BreakName {
    BreakType type;
    const char* text;  // as stored in break_events.break_type
    const char* word;  // as the messages name the break
};

// The break types in the order of the enum, with their texts and their words: LUNCH
// "lunch", TEA "tea".
inline constexpr std::array<BreakName, 2> BREAK_NAMES = {{
    {BreakType::Lunch, "LUNCH", "lunch"},
    {BreakType::Tea, "TEA", "tea"},
}};

// "LUNCH" or "TEA".
QString break_type_text(BreakType type);

// The break type of one of those two texts exactly, or nothing.
std::optional<BreakType> read_break_type(QStringView text);

// "lunch" or "tea".
QString break_word(BreakType type);

// The word with a capital first letter: "Lunch" or "Tea".
QString break_label(BreakType type);

}  // namespace qm
