/*
 * Drives RecordTable, a Qt table over typed records, with a small Person type. Columns are
 * functions from a record to its text, and a key function says which record is which. The tests
 * load records with set_records and read the outcome back through the model, the selection model
 * and selected(), so that what is shown and what is chosen are checked apart. Warnings of
 * selected_or_warn are read from FakeDialogs.
 */
#include "gui/record_table.h"

#include "support/fake_dialogs.h"
#include "support/qt_printers.h"
#include "support/screens.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHeaderView>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qm::gui {
namespace {

// The age can change under an unchanged name, which lets a test tell a record read anew from a
// stale copy.
struct Person {
    QString name;
    qint64 age = 0;
};

// Name leaves its alignment out and so gets the default, left and vertically centred; Age asks for
// the right.
std::vector<Column<Person>> person_columns()
{
    return {
        {"Name", [](const Person& p) { return p.name; }},
        {"Age", [](const Person& p) { return QString::number(p.age); }, Qt::AlignRight | Qt::AlignVCenter},
    };
}

// The key carries identity over reloads: Bob aged 4 and Bob aged 5 are the same record.
const RecordKey<Person> by_name = [](const Person& p) { return p.name; };

TEST(RecordTable, ShowsEachRecordThroughItsColumns)
{
    // The 0 names the column that takes spare width: of 200 more pixels the name gets all 200 and
    // the age none.
    RecordTable<Person> table(person_columns(), by_name, 0);
    table.set_records({{"Ann", 30}, {"Bob", 4}});
    const QAbstractItemModel* model = table.model();
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Age");
    EXPECT_EQ(model->index(1, 1).data().toString(), "4");
    EXPECT_EQ(model->index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_EQ(model->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // Shaped like every read-only list.
    EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(table.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(test::growth_of_columns(table, table, 200), std::vector<int>({200, 0}));  // the name
}

TEST(RecordTable, TheSelectedRecordStaysSelectedOverReloadsWhereverItStands)
{
    RecordTable<Person> table(person_columns(), by_name);
    EXPECT_FALSE(table.selected());
    table.set_records({{"Ann", 30}, {"Bob", 4}, {"Cat", 7}});
    // Loading records into a table with no selection chooses none of them.
    EXPECT_FALSE(table.selected());
    table.selectRow(1);
    EXPECT_EQ(table.selected()->name, "Bob");

    // One reload: the records it brings, and the row and age that Bob should have afterwards. The
    // age is read only when a row is expected.
    struct Reload {
        std::vector<Person> records;
        std::optional<int> selected_row;
        qint64 selected_age = 0;
    };
    // The reloads run in order on one table, each starting from the selection the last one left.
    // Bob is lost in the fourth, so his return in the fifth does not select him again.
    for (const Reload& reload : {
             Reload{{{"Aaron", 1}, {"Ann", 30}, {"Bob", 4}, {"Cat", 7}}, 2, 4},  // one before it
             Reload{{{"Bob", 4}, {"Cat", 7}}, 0, 4},                            // rows before it gone
             Reload{{{"Ann", 30}, {"Bob", 5}}, 1, 5},                           // the record as read now
             Reload{{{"Ann", 30}, {"Cat", 7}}, std::nullopt},                   // gone: nothing, not Cat
             Reload{{{"Ann", 30}, {"Bob", 4}}, std::nullopt},                   // nothing stays nothing
             Reload{{}, std::nullopt},
         }) {
        table.set_records(reload.records);
        EXPECT_EQ(table.model()->rowCount(), int(reload.records.size()));
        const QModelIndexList rows = table.selectionModel()->selectedRows();
        // This must stop the test on a mismatch, since rows[0] and selected() are read below
        // without another check.
        ASSERT_EQ(rows.size(), reload.selected_row ? 1 : 0);
        if (reload.selected_row) {
            EXPECT_EQ(rows[0].row(), *reload.selected_row);
            EXPECT_EQ(table.selected()->name, "Bob");
            EXPECT_EQ(table.selected()->age, reload.selected_age);
        }
    }
}

TEST(RecordTable, SelectingByKeyFindsTheRecordWhereverItStands)
{
    RecordTable<Person> table(person_columns(), by_name);
    table.set_records({{"Ann", 30}, {"Bob", 4}, {"Cat", 7}});
    table.select("Cat");
    EXPECT_EQ(table.selected()->name, "Cat");
    table.select("Zed");  // not listed: nothing
    EXPECT_FALSE(table.selected());
}

TEST(RecordTable, FocusArrivingChoosesNoRowAndTheKeyboardChoosesOne)
{
    RecordTable<Person> table(person_columns(), by_name);
    table.set_records({{"Ann", 30}, {"Bob", 4}});
    // As when the table's tab page is shown or the Tab key reaches it.
    for (const Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::TabFocusReason}) {
        // sendEvent delivers the event before it returns and takes no ownership, so the event can
        // live on the stack and the table needs no real focus.
        QFocusEvent focus_in(QEvent::FocusIn, reason);
        QApplication::sendEvent(&table, &focus_in);
        EXPECT_FALSE(table.selected()) << reason;
        // A view can have a current cell without a selected row, so both are checked.
        EXPECT_FALSE(table.currentIndex().isValid()) << reason;
    }

    // With no current cell to move from, Down lands on the first row, Ann, and not on the second.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&table, &down);
    ASSERT_TRUE(table.selected());
    EXPECT_EQ(table.selected()->name, "Ann");

    // A chosen row stays chosen when focus comes back.
    QFocusEvent focus_in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&table, &focus_in);
    EXPECT_EQ(table.selected()->name, "Ann");
}

TEST(RecordTable, WithoutASelectedRowTheUserIsAskedToSelectOne)
{
    test::FakeDialogs dialogs;
    QWidget parent;
    RecordTable<Person> table(person_columns(), by_name);
    const std::vector<Person> people = {{"Ann", 30}, {"Bob", 4}, {"Cat", 7}};

    // Each case starts with three people and nothing selected. Without a chosen name, exactly one
    // warning is expected.
    struct Case {
        const char* what;
        std::function<void(RecordTable<Person>&)> arrange;
        std::optional<QString> chosen;
    };
    for (const Case& c : {
             Case{"nothing", [](RecordTable<Person>&) {}, std::nullopt},
             Case{"the second row selected", [](RecordTable<Person>& t) { t.selectRow(1); }, "Bob"},
             Case{"a selection cleared again",
                  [](RecordTable<Person>& t) {
                      t.selectRow(2);
                      t.clearSelection();
                  },
                  std::nullopt},
             Case{"a reload that selects nothing",
                  [&people](RecordTable<Person>& t) {
                      t.selectRow(2);
                      t.set_records({people[0], people[1]}, AfterReload::SelectNothing);
                  },
                  std::nullopt},
         }) {
        table.set_records(people);
        // set_records keeps a selection by key, so a row chosen by the case before would otherwise
        // carry over into this one.
        table.selectionModel()->clear();
        // Messages pile up over the cases; emptied here, the list holds this case's warning alone.
        dialogs.messages.clear();
        c.arrange(table);
        const std::optional<Person> chosen = table.selected_or_warn(&parent, "Please select a user first.");
        EXPECT_EQ(chosen ? std::optional(chosen->name) : std::nullopt, c.chosen) << c.what;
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

TEST(RecordTable, AColumnMayColourTheTextOfSomeRecords)
{
    // The last function of a column gives a colour, or nothing to leave the text as it is. Ann at
    // 30 gets none and Bob at 4 gets red, in the Age column alone.
    RecordTable<Person> table({{"Age", [](const Person& p) { return QString::number(p.age); },
                                Qt::AlignLeft | Qt::AlignVCenter,
                                [](const Person& p) {
                                    return p.age < 18 ? std::optional(QColor(Qt::red)) : std::nullopt;
                                }},
                               {"Name", [](const Person& p) { return p.name; }}},
                              by_name);
    table.set_records({{"Ann", 30}, {"Bob", 4}});
    const QAbstractItemModel* model = table.model();
    EXPECT_FALSE(model->index(0, 0).data(Qt::ForegroundRole).isValid());  // the table's own
    EXPECT_EQ(model->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(model->index(1, 1).data(Qt::ForegroundRole).isValid());
}

TEST(RecordTable, ColumnsSizedToTheirContentsGrowWithNewRecords)
{
    RecordTable<Person> table(person_columns(), by_name, 0);
    table.resize(600, 300);
    table.show();
    // Lets pending layout work run before the width is measured; the same is needed after the
    // records arrive.
    QCoreApplication::processEvents();
    const int narrow = table.horizontalHeader()->sectionSize(1);  // the header's own width
    // Thirteen digits need more room than the heading "Age", so the column has to widen.
    table.set_records({{"Ann", 3}, {"Bob", 1234567890123}});
    QCoreApplication::processEvents();
    EXPECT_GT(table.horizontalHeader()->sectionSize(1), narrow);
}

}  // namespace
}  // namespace qm::gui
