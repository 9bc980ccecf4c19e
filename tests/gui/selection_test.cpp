/*
 * Puts one table into five states in turn and compares what selected_record returns for each with
 * the record expected, or with nothing. The table and the recorder of dialogs are shared by the
 * five cases, so both are emptied before a case arranges its state. A returned record must leave
 * no message behind, while an empty result must come with exactly one, carrying the caller's text
 * and parent.
 */
#include "gui/selection.h"

#include "gui/theme.h"

#include "support/fake_dialogs.h"
#include "support/qt_printers.h"

#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qm::gui {
namespace {

TEST(Selection, OnlyASelectedRowChoosesItsRecord)
{
    test::FakeDialogs dialogs;
    QWidget parent;
    // Four rows and three records: the last row shows nothing that can be chosen.
    const std::unique_ptr<QTableWidget> table(make_table({"Name"}));
    fill_table(table.get(), {{"ann"}, {"bob"}, {"cyd"}, {"dee"}});
    const std::vector<QString> records = {"ann", "bob", "cyd"};

    struct Case {
        const char* what;
        std::function<void(QTableWidget&)> arrange;
        std::optional<QString> chosen;
    };
    // NoUpdate makes cell (0, 0) current without selecting it, which tells a current row from a
    // selected one. Row 1 gives records[1], "bob"; row 3 has no records[3], so it counts as no
    // choice.
    for (const Case& c : {
             Case{"nothing", [](QTableWidget&) {}, std::nullopt},
             Case{"a current cell alone",
                  [](QTableWidget& t) { t.setCurrentCell(0, 0, QItemSelectionModel::NoUpdate); }, std::nullopt},
             Case{"the second row selected", [](QTableWidget& t) { t.selectRow(1); }, "bob"},
             Case{"a selection cleared again",
                  [](QTableWidget& t) {
                      t.selectRow(2);
                      t.clearSelection();
                  },
                  std::nullopt},
             Case{"a row beyond the records", [](QTableWidget& t) { t.selectRow(3); }, std::nullopt},
         }) {
        // Drops the current cell as well as the selection, so nothing carries over from the case
        // before.
        table->selectionModel()->clear();
        dialogs.messages.clear();
        c.arrange(*table);
        EXPECT_EQ(selected_record(&parent, *table, records, "Please select a user first."), c.chosen) << c.what;
        if (c.chosen) {
            EXPECT_TRUE(dialogs.messages.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.messages[0].parent, &parent);
        EXPECT_EQ(dialogs.messages[0].title, "Please check");
        EXPECT_EQ(dialogs.messages[0].text, "Please select a user first.");
    }
}

}  // namespace
}  // namespace qm::gui
