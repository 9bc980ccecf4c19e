#pragma once
// The program's look: its colours, the application style sheet, the icon and logo, and
// the small widget makers that every screen shares. Main thread only.

#include <QLatin1String>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <concepts>
#include <initializer_list>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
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

// Styles the label as a heading of `size` pixels; gives the same label.
QLabel* heading(QLabel* label, int size = 18);

// The logo image at `path` scaled smoothly to twice `size` pixels wide (the caller shows
// it at a device pixel ratio of 2), or nothing when there is no such file or it is not
// an image.
std::optional<QPixmap> logo_pixmap(int size, const QString& path = LOGO_PATH);

// Gives a table of a read-only list its look: whole-row single selection, no editing, no
// row numbers, columns sized to their contents. The column `stretch_column`, or the last
// one when none is given, takes the spare width. The table's columns must exist already.
// A cell too narrow for its text shows the whole text as a tooltip.
void shape_table(QTableView* table, std::optional<int> stretch_column = std::nullopt);

// A new, parentless table for read-only lists, shaped as above, with one column per header.
QTableWidget* make_table(const QStringList& headers,
                         std::optional<int> stretch_column = std::nullopt);

// One value of a table cell: nothing (an empty cell), a whole number or a text.
class Cell {
public:
    Cell(std::nullopt_t) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Cell(T value) : text_(QString::number(value)) {}
    Cell(const QString& text) : text_(text) {}
    Cell(const char* text) : text_(QString::fromUtf8(text)) {}
    Cell(const std::optional<QString>& text) : text_(text.value_or(QString())) {}

    const QString& text() const { return text_; }

private:
    QString text_;
};

using TableRows = std::vector<std::vector<Cell>>;

// Sets the table's row count to the number of rows and puts a new item with each value's
// text into its cell. Selection, order and sizes are left alone.
void fill_table(QTableWidget* table, const TableRows& rows);

// A modal warning box over `parent`, shown through the program's dialogs.
void warn(QWidget* parent, const QString& text, const QString& title = QStringLiteral("Please check"));

// A modal information box over `parent`, shown through the program's dialogs.
void inform(QWidget* parent, const QString& text, const QString& title);

}  // namespace qm::gui
