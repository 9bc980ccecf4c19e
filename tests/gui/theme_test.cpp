#include "gui/theme.h"

#include "gui/tables.h"

#include "support/files.h"
#include "support/focus_marks.h"
#include "support/screens.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qm::gui {
namespace {

// A heading is bold, in the dark green, at 18 pixels unless it is given a size.
TEST(Theme, Headings)
{
    QLabel label("Overview");
    EXPECT_EQ(heading(&label), &label);
    for (const int size : {18, 22}) {
        if (size != 18) {
            heading(&label, size);
        }
        label.ensurePolished();
        EXPECT_EQ(QFontInfo(label.font()).pixelSize(), size);
        EXPECT_TRUE(QFontInfo(label.font()).bold());
        EXPECT_EQ(test::drawn_text_colour(label), QColor(VERDEL_DARK));
    }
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

// What changes in a widget's look when the keyboard's focus comes to it from a field beside
// it (see `test::focus_mark`), and the widget's width and height together.
struct FocusMark : test::FocusMark {
    int span = 0;
};

// Takes the widget, with the widgets it stands in, into a window of its own, which goes with it.
FocusMark focus_mark(QWidget* widget)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    layout->addWidget(field);
    QWidget* outermost = widget;
    while (outermost->parentWidget() != nullptr) {
        outermost = outermost->parentWidget();
    }
    layout->addWidget(outermost);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    // As it shows in the window, over the window's background.
    const QRect area(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    field->setFocus(Qt::TabFocusReason);
    const QImage before = window.grab(area).toImage();
    widget->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(widget->hasFocus());
    const QImage after = window.grab(area).toImage();
    return {test::focus_mark(before, after), widget->width() + widget->height()};
}

// Each kind of button, a list and a tab wear a ring of their own colour when the keyboard's
// focus is on them: at least as many pixels as the widget's width and height together take
// that colour and stand out at least 3 to 1 from what they showed.
TEST_F(StyledButtonTest, KeyboardFocusRings)
{
    struct Case {
        const char* kind;
        std::function<QWidget*()> make;  // the widget that takes the focus
        QColor ring;
    };
    const std::vector<Case> cases = {
        {"filled", [] { return new QPushButton("Save"); }, QColor("#F2C14E")},
        {"secondary", [] { return secondary(new QPushButton("Cancel")); }, QColor(VERDEL)},
        {"page entry", [] { return navigation(new QPushButton("Employees")); },
         QColor(VERDEL_DARK)},
        {"check box", [] { return new QCheckBox("Active"); }, QColor(VERDEL)},
        {"terminal's close dialog",
         [] {
             auto* terminal = new QWidget;
             terminal->setObjectName("terminal");
             auto* dialog = new QWidget(terminal);
             dialog->setObjectName("close_dialog");
             auto* button = new QPushButton("Close terminal");
             (new QVBoxLayout(dialog))->addWidget(button);
             (new QVBoxLayout(terminal))->addWidget(dialog);
             return button;
         },
         QColor("#F2C14E")},
        {"list",
         [] {
             QTableWidget* list = make_table({"No", "Name"});
             fill_table(list, {{"E1", "Ann Bee"}, {"E2", "Bob Cele"}});
             return list;
         },
         QColor(VERDEL)},
        {"tab",
         [] {
             auto* tabs = new QTabWidget;
             tabs->addTab(new QLabel("first"), "Company and hours");
             tabs->addTab(new QLabel("second"), "Users");
             return tabs->tabBar();
         },
         QColor(VERDEL_DARK)},
    };
    for (const Case& c : cases) {
        const FocusMark mark = focus_mark(c.make());
        EXPECT_EQ(mark.colour, c.ring) << c.kind;
        EXPECT_GE(mark.standing_out, mark.span) << c.kind;
    }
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

}  // namespace
}  // namespace qm::gui
