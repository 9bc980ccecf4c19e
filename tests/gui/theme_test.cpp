#include "gui/theme.h"

#include "support/fake_dialogs.h"
#include "support/files.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace qm::gui {
namespace {

TEST(Theme, HeadingSheet)
{
    QLabel label("Overview");
    EXPECT_EQ(heading(&label), &label);
    EXPECT_EQ(label.styleSheet(), "font-size: 18px; font-weight: 700; color: #143F30;");
    heading(&label, 22);
    EXPECT_EQ(label.styleSheet(), "font-size: 22px; font-weight: 700; color: #143F30;");
}

// Buttons drawn under the application style sheet.
class StyledButtonTest : public ::testing::Test {
protected:
    void SetUp() override { qApp->setStyleSheet(STYLE); }
    void TearDown() override { qApp->setStyleSheet(QString()); }

    // The colour of the button's face just inside its top edge, and of that edge.
    static std::pair<QColor, QColor> face_and_edge(QPushButton& button)
    {
        button.resize(120, 40);
        const QImage image = button.grab().toImage();
        return {image.pixelColor(60, 4), image.pixelColor(60, 0)};
    }
};

TEST_F(StyledButtonTest, PlainAndSecondaryButtons)
{
    QPushButton plain("Save");
    EXPECT_EQ(face_and_edge(plain).first, QColor(VERDEL));
    plain.setEnabled(false);
    EXPECT_EQ(face_and_edge(plain).first, QColor("#A9B9B0"));

    QPushButton other("Cancel");
    EXPECT_EQ(secondary(&other), &other);
    EXPECT_EQ(face_and_edge(other), std::pair(QColor(Qt::white), QColor(VERDEL)));
    // Greyed out like a disabled field, so that it no longer looks like a button to press.
    other.setEnabled(false);
    EXPECT_EQ(face_and_edge(other), std::pair(QColor(LEAF_BG), QColor(LINE)));
}

TEST(Theme, MakeTableForReadOnlyLists)
{
    struct Case {
        std::optional<int> stretch_column;
        QHeaderView::ResizeMode first;
        QHeaderView::ResizeMode last;
        bool stretch_last;
    };
    for (const Case& c : {Case{std::nullopt, QHeaderView::ResizeToContents, QHeaderView::ResizeToContents, true},
                          Case{0, QHeaderView::Stretch, QHeaderView::ResizeToContents, false}}) {
        const std::unique_ptr<QTableWidget> table(make_table({"No", "Name"}, c.stretch_column));
        EXPECT_EQ(table->parent(), nullptr);
        EXPECT_EQ(table->rowCount(), 0);
        ASSERT_EQ(table->columnCount(), 2);
        EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "No");
        EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Name");
        EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_TRUE(table->verticalHeader()->isHidden());
        EXPECT_FALSE(table->isSortingEnabled());
        const QHeaderView* header = table->horizontalHeader();
        EXPECT_EQ(header->sectionResizeMode(0), c.first);
        EXPECT_EQ(header->sectionResizeMode(1), c.last);
        EXPECT_EQ(header->stretchLastSection(), c.stretch_last);
    }
}

TEST(Theme, FillTableShowsEachValueAsText)
{
    const std::unique_ptr<QTableWidget> table(make_table({"A", "B", "C", "D"}));
    fill_table(table.get(), {{std::nullopt, 0, 12, "Active"}, {std::optional<QString>(), qint64(-3), QString("x"), ""}});
    ASSERT_EQ(table->rowCount(), 2);
    const QStringList first = {"", "0", "12", "Active"};
    const QStringList second = {"", "-3", "x", ""};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(table->item(0, c)->text(), first[c]);
        EXPECT_EQ(table->item(1, c)->text(), second[c]);
    }

    fill_table(table.get(), TableRows(10, {1, 2, 3, 4}));
    fill_table(table.get(), TableRows(3, {5, 6, 7, 8}));
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(2, 3)->text(), "8");
    fill_table(table.get(), {});
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->columnCount(), 4);
}

// A cell cut short by its column's width shows its whole text as a tooltip; others none.
TEST(Theme, ACutCellShowsItsWholeTextAsATooltip)
{
    const QString whole = "An employee's deductions are more than their pay; No tax number";
    const std::unique_ptr<QTableWidget> table(make_table({"No", "To check"}, 1));
    fill_table(table.get(), {{"E1", whole}, {"E2", "No tax number"}});
    table->resize(260, 200);
    table->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    const auto tip_over = [&](int row, int column) {
        const QPoint at = table->visualRect(table->model()->index(row, column)).center();
        QHelpEvent event(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
        return QToolTip::text();
    };
    EXPECT_EQ(tip_over(1, 1), "");
    EXPECT_EQ(tip_over(0, 0), "");
    EXPECT_EQ(tip_over(0, 1), whole);
    QToolTip::hideText();
}

TEST(Theme, LogoPixmap)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("logo.png");
    QImage image(300, 150, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(good));
    const QString bad = dir.filePath("bad.png");
    test::write_file(bad, "not an image");

    EXPECT_FALSE(logo_pixmap(120, dir.filePath("missing.png")));
    EXPECT_FALSE(logo_pixmap(120, bad));
    const std::optional<QPixmap> logo = logo_pixmap(120, good);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->size(), QSize(240, 120));
}

TEST(Theme, AssetPathsAreBesideTheProgram)
{
    const QString folder = QCoreApplication::applicationDirPath() + "/assests/";
    EXPECT_EQ(ICON_PATH, folder + "quillmere.ico");
    EXPECT_EQ(LOGO_PATH, folder + "logo.png");
}

TEST(Theme, WarnGoesThroughTheDialogs)
{
    const test::FakeDialogs dialogs;
    QWidget parent;
    warn(&parent, "Please select a user first.");
    warn(&parent, "Incorrect username or password.", "Failed");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    const Message& first = dialogs.messages[0];
    EXPECT_EQ(first.parent, &parent);
    EXPECT_EQ(first.kind, MessageKind::Warning);
    EXPECT_EQ(first.title, "Please check");
    EXPECT_EQ(first.text, "Please select a user first.");
    EXPECT_EQ(dialogs.messages[1].title, "Failed");
}

}  // namespace
}  // namespace qm::gui
