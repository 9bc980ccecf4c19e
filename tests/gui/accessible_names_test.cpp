#include "gui/login.h"
#include "gui/records.h"
#include "gui/terminal.h"
#include "gui/timesheets.h"

#include "support/data_folder.h"
#include "support/every_window.h"
#include "support/screens.h"
#include "support/seed.h"

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace qm::gui {
namespace {

// What a screen reader is told of the fields and lists of a window, reading its tree of
// accessible objects from the top as an assistive technology does: one "kind: name" line
// for each text field, date box, list of choices and table, in the tree's order. A list of
// choices is named by the label beside it, since the name it gives on this platform is the
// choice it shows; its own name stands in where no label does.
QStringList spoken_fields(QAccessibleInterface* node)
{
    QStringList spoken;
    if (node == nullptr) {
        return spoken;
    }
    const auto said = [&](const char* kind, const QString& name) {
        spoken << QStringLiteral("%1: %2").arg(QLatin1String(kind), name);
    };
    switch (node->role()) {
    case QAccessible::EditableText:
        said("text", node->text(QAccessible::Name));
        return spoken;
    case QAccessible::SpinBox:
        said("date", node->text(QAccessible::Name));
        return spoken;
    case QAccessible::Table:
        said("table", node->text(QAccessible::Name));
        return spoken;
    case QAccessible::ComboBox: {
        const auto labels = node->relations(QAccessible::Label);
        auto* widget = qobject_cast<QWidget*>(node->object());
        said("choice", labels.isEmpty() ? widget->accessibleName()
                                        : labels.front().first->text(QAccessible::Name));
        return spoken;
    }
    default:
        break;
    }
    for (int i = 0; i < node->childCount(); ++i) {
        spoken << spoken_fields(node->child(i));
    }
    return spoken;
}

QStringList spoken_fields(QWidget& window)
{
    window.show();
    return spoken_fields(QAccessible::queryAccessibleInterface(&window));
}

class AccessibleNamesTest : public test::SignedInTest {
protected:
    void TearDown() override
    {
        test::delete_windows();
        SignedInTest::TearDown();
    }
};

TEST_F(AccessibleNamesTest, SignInTerminalAndAPageNameTheirFieldsAndTablesAsTheyShowThem)
{
    test::seed_employee("E1", "Ann", "Bee");
    LoginWindow login;
    EXPECT_EQ(spoken_fields(login), QStringList({"text: Username:", "text: Password:"}));
    // The terminal's fields have no labels, only their placeholders.
    TerminalWindow terminal;
    EXPECT_EQ(spoken_fields(terminal), QStringList({"text: Employee number", "text: PIN"}));
    TimesheetsPage timesheets;
    EXPECT_EQ(spoken_fields(timesheets),
              QStringList({"date: From", "date: to", "table: Timesheets",
                           "table: Daily detail (select an employee above)"}));
    // Neither the list of employees nor the first date box has a label before it.
    RecordsPage records;
    EXPECT_EQ(spoken_fields(records), QStringList({"choice: Employee", "date: From", "date: to",
                                                   "table: Clock records"}));
}

// Every window, page, tab and dialog, as an administrator sees them.
TEST_F(AccessibleNamesTest, EveryFieldAndTableOfEveryScreenHasAName)
{
    for (const auto& [name, make] : test::every_window(EmployeeRecord{})) {
        const std::unique_ptr<QWidget> screen = make();
        const QStringList fields = spoken_fields(*screen);
        EXPECT_FALSE(fields.isEmpty()) << name;
        for (const QString& field : fields) {
            EXPECT_FALSE(field.endsWith(": "))
                << name << ": " << field.toStdString() << " has no name";
        }
    }
}

}  // namespace
}  // namespace qm::gui
