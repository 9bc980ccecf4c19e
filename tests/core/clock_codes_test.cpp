/*
 * Each code is turned into the text stored for it and read back, for clock events and for breaks,
 * and breaks also give a word and a label for display. The reading is exact, so a text that
 * differs by case or by a space gives no value.
 */
#include "core/clock_codes.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(ClockCodes, EventTypesReadAndWriteTheirStoredTexts)
{
    EXPECT_EQ(event_type_text(ClockEventType::In), "IN");
    EXPECT_EQ(event_type_text(ClockEventType::Out), "OUT");
    EXPECT_EQ(read_event_type(u"IN"), ClockEventType::In);
    EXPECT_EQ(read_event_type(u"OUT"), ClockEventType::Out);
    for (const char16_t* text : {u"", u"in", u" OUT", u"BREAK_START"}) {
        EXPECT_FALSE(read_event_type(text)) << QString::fromUtf16(text).toStdString();
    }
}

TEST(ClockCodes, BreakTypesReadAndWriteTheirStoredTextsAndWords)
{
    const std::tuple<BreakType, const char*, const char*, const char*> cases[] = {
        {BreakType::Lunch, "LUNCH", "lunch", "Lunch"},
        {BreakType::Tea, "TEA", "tea", "Tea"},
    };
    for (const auto& [type, text, word, label] : cases) {
        EXPECT_EQ(break_type_text(type), QString::fromLatin1(text));
        EXPECT_EQ(read_break_type(QString::fromLatin1(text)), type);
        EXPECT_EQ(break_word(type), QString::fromLatin1(word));
        EXPECT_EQ(break_label(type), QString::fromLatin1(label));
    }
    // The display word "lunch" is not the stored text, and "TEA " fails because nothing is
    // trimmed.
    for (const char16_t* text : {u"", u"lunch", u"TEA ", u"COFFEE"}) {
        EXPECT_FALSE(read_break_type(text)) << QString::fromUtf16(text).toStdString();
    }
}

}  // namespace
}  // namespace qm
