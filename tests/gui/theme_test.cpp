#include "gui/theme.h"

#include "support/files.h"
#include "support/screens.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
