#pragma once
// The program's look: its colours, the application style sheet, the icon and logo, and
// the small widget makers that every screen shares. Main thread only.

#include <QLatin1String>
#include <QPixmap>
#include <QString>

#include <initializer_list>
#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qm::gui {

inline constexpr QLatin1String VERDEL("#1F5C45");
inline constexpr QLatin1String VERDEL_DARK("#143F30");
inline constexpr QLatin1String SAGE("#5E9C7F");
inline constexpr QLatin1String LEAF_BG("#F4F8F5");
inline constexpr QLatin1String LINE("#CBD9D0");
inline constexpr QLatin1String INK("#1D2E27");
inline constexpr QLatin1String MUTED("#61756B");
inline constexpr QLatin1String AMBER("#B26A00");
inline constexpr QLatin1String RED("#B3261E");

// The application-wide style sheet; the start-up sets it once on the application.
extern const QString STYLE;

// The window icon and the logo in the "assests" folder beside the program. Neither is
// opened or checked here.
extern const QString ICON_PATH;
extern const QString LOGO_PATH;

// Marks a new push button as a secondary action (white, outlined); gives the same button.
QPushButton* secondary(QPushButton* button);

// Marks a new push button as an entry of a window's list of pages (dark words on the
// window's background, left-aligned, tinted under the mouse); gives the same button.
QPushButton* navigation(QPushButton* button);

// A row that holds the buttons at its right edge, in the order given.
QHBoxLayout* button_row(std::initializer_list<QPushButton*> buttons);

// Sizes a window before it first shows: as wide as its contents and its whole title need
// (the title in bold letters of the window's font, with room for a title bar's icon and
// buttons), no wider than the screen, and as high as its contents need. Left to itself,
// Qt opens a window no wider than two thirds of the screen, and a window with a minimum
// size of its own is then narrower than its contents. Its minimum size stays as it is.
void fit_window(QWidget* window);

// What a line edit needs beside its text: a margin of 2 pixels on either side and the cursor.
inline constexpr int TEXT_ROOM = 2 * 2 + 1;

// Keeps the line edit at least as wide as its whole placeholder text needs.
void fit_placeholder(QLineEdit* edit);

// Applies the style sheet to the widget again, after a property that its rules select on
// has changed.
void repolish(QWidget* widget);

// A new label with `text` that stands beside `field` and names it: a screen reader reads the
// text as the field's name.
QLabel* field_label(const QString& text, QWidget* field);

// Styles the label as a heading of `size` pixels; gives the same label.
QLabel* heading(QLabel* label, int size = 18);

// The logo image at `path` scaled smoothly to twice `size` pixels wide (the caller shows
// it at a device pixel ratio of 2), or nothing when there is no such file or it is not
// an image.
std::optional<QPixmap> logo_pixmap(int size, const QString& path = LOGO_PATH);

}  // namespace qm::gui
