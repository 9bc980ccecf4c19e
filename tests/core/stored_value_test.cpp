/*
 * Checks that stored text gives a value when it can be read and is otherwise kept as it stands for
 * display. The first test reads dates and roles and compares the value, the unread text and the
 * shown text. The second does this for times, and also takes the time itself with time_of, which
 * throws DataError when the text was not read.
 */
#include "base/errors.h"
#include "base/local_time.h"
#include "core/access.h"
#include "core/stored_value.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// What a row's text gives: its value, or nothing with the text kept to be shown.
TEST(StoredValues, ATextThatDoesNotReadIsKeptAsItStands)
{
    const struct {
        QString text;
        std::optional<QDate> date;
        QString shown;
    } dates[] = {
        {"2026-11-04", QDate(2026, 11, 4), "2026-11-04"},
        {" 2026-11-04 ", QDate(2026, 11, 4), "2026-11-04"},
        {"", std::nullopt, ""},
        {"2026-02-30", std::nullopt, "2026-02-30"},
        {"04/11/2026", std::nullopt, "04/11/2026"},
    };
    for (const auto& c : dates) {
        const StoredDate day = stored_date(c.text);
        EXPECT_EQ(day.value(), c.date) << c.text.toStdString();
        // The padded row shows that outer spaces don't stop a date from being read, while
        // 2026-02-30 has the right form but is no real day.
        EXPECT_EQ(day.unread_text(), c.date ? QString() : c.text);
        EXPECT_EQ(day.shown(iso_text), c.shown);
    }

    const StoredValue<Role> owner = StoredValue<Role>::read("owner", read_role);
    EXPECT_EQ(owner.value(), std::nullopt);
    EXPECT_EQ(owner.shown(role_label), "owner");
    EXPECT_EQ(StoredValue<Role>::read("viewer", read_role).shown(role_label), "View only");
}

TEST(StoredValues, ATimeThatDoesNotReadIsRefusedWhereItIsNeeded)
{
    const StoredTime read = stored_time("2026-11-04 07:58:03");
    EXPECT_EQ(time_of(read), wall_time(QDate(2026, 11, 4), QTime(7, 58, 3)));
    EXPECT_EQ(shown_time(read), "2026-11-04 07:58:03");

    const StoredTime unread = stored_time("2026-11-04 7:58");
    EXPECT_EQ(unread.value(), std::nullopt);
    EXPECT_EQ(shown_time(unread), "2026-11-04 7:58");
    try {
        time_of(unread);
        ADD_FAILURE() << "an unread time was taken";
    } catch (const DataError& error) {
        // what() gives a C string, so this compares characters, not pointers.
        EXPECT_STREQ(error.what(), "time data '2026-11-04 7:58' does not match format '%Y-%m-%d %H:%M:%S'");
    }
}

}  // namespace
}  // namespace qm
