#include "gui/theme.h"

#include "base/paths.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace qm::gui {
namespace {

// %1 LEAF_BG, %2 INK, %3 LINE, %4 VERDEL, %5 VERDEL_DARK, %6 MUTED. The control that has
// the keyboard focus wears a ring in place of its edge (its padding gives up the ring's
// width, so nothing moves), at least 3 to 1 against what it covers: gold (#F2C14E) round a
// filled button, a thick primary edge on a white one and round a list, a dark frame round a
// page's entry in the sidebar and round a tab, a frame round a check box's text, and the
// primary colour for a field's edge; Qt's own dotted box is left out. The rules after the status bar's finish the look where the platform's own
// drawing shows through: disabled fields in muted colours, a plain arrow in combo and date
// boxes (the platform draws a framed button there), message-box buttons without the
// platform's icons, scroll bars in the theme's greys, the pop-up calendar's days without
// the border of lists (the calendar leaves no room for one, and its last week would be cut),
// and the lists and tool buttons of Qt's own file chooser framed like the program's when
// they have the keyboard.
constexpr char STYLE_TEMPLATE[] = R"css(
QWidget { background-color: %1; color: %2; font-size: 13px; }
QLabel { background: transparent; }
QLineEdit, QComboBox, QDateEdit, QDateTimeEdit, QPlainTextEdit {
    padding: 6px; border: 1px solid %3; border-radius: 5px; background: white;
}
QLineEdit:focus, QComboBox:focus, QDateEdit:focus, QDateTimeEdit:focus { border: 1px solid %4; }
QPushButton {
    background-color: %4; color: white; padding: 8px 14px; border: none;
    border-radius: 5px; font-weight: 600;
}
QPushButton:hover { background-color: %5; }
QPushButton:disabled { background-color: #A9B9B0; }
QPushButton[secondary="true"] { background: white; color: %4; border: 1px solid %4; }
QPushButton[secondary="true"]:hover { background: #E5EFE9; }
QPushButton[secondary="true"]:disabled { background: %1; color: %6; border: 1px solid %3; }
QPushButton[navigation="true"] {
    background: transparent; color: %5; text-align: left; padding: 9px 8px;
}
QPushButton[navigation="true"]:hover { background: rgba(31,92,69,0.10); }
QPushButton:focus { border: 3px solid #F2C14E; padding: 5px 11px; outline: none; }
QPushButton[secondary="true"]:focus { border: 3px solid %4; padding: 6px 12px; }
QPushButton[navigation="true"]:focus { border: 2px solid %5; padding: 7px 6px; }
QCheckBox:focus { outline: 2px solid %4; }
QTableView { background: white; border: 1px solid %3; padding: 1px; gridline-color: #E4ECE7; }
QTableView:focus { border: 2px solid %4; padding: 0; }
QTableView::item:selected { background: %4; color: white; }
QHeaderView::section {
    background: #E5EFE9; color: %5; padding: 6px; border: none; font-weight: 600;
}
QTabWidget::pane { border: 1px solid %3; }
QTabBar::tab { padding: 8px 14px; background: #E5EFE9; }
QTabBar::tab:selected { background: white; font-weight: 600; }
QTabBar { outline: none; }
QTabBar::tab:focus { border: 2px solid %5; padding: 6px 12px; }
QStatusBar { color: %6; }
QLineEdit:disabled, QComboBox:disabled, QDateEdit:disabled, QDateTimeEdit:disabled,
QPlainTextEdit:disabled { background: %1; color: %6; }
QCheckBox:disabled { color: %6; }
QComboBox::drop-down, QDateEdit::drop-down, QDateTimeEdit::drop-down { border: none; width: 24px; }
QComboBox::down-arrow, QDateEdit::down-arrow, QDateTimeEdit::down-arrow {
    image: url(:/theme/down_arrow.png);
}
QComboBox::down-arrow:disabled, QDateEdit::down-arrow:disabled, QDateTimeEdit::down-arrow:disabled {
    image: url(:/theme/down_arrow_disabled.png);
}
QDialogButtonBox { dialogbuttonbox-buttons-have-icons: 0; }
QCalendarWidget QTableView, QCalendarWidget QTableView:focus { border: none; padding: 0; }
QFileDialog QTreeView, QFileDialog QListView {
    background: white; border: 1px solid %3; padding: 1px;
}
QFileDialog QTreeView:focus, QFileDialog QListView:focus { border: 2px solid %4; padding: 0; }
QFileDialog QToolButton {
    background: transparent; border: 2px solid transparent; border-radius: 4px; padding: 2px;
}
QFileDialog QToolButton:hover, QFileDialog QToolButton:checked { background: #E5EFE9; }
QFileDialog QToolButton:focus { border-color: %5; }
QScrollBar { background: #E5EFE9; border: none; }
QScrollBar:vertical { width: 12px; }
QScrollBar:horizontal { height: 12px; }
QScrollBar::handle { background: #A9B9B0; border-radius: 6px; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::handle:hover { background: %6; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)css";

// The clocking terminal, named "terminal", and its parts by their names: dark, with large
// type, fields and keys. Each rule names the terminal first, so that it wins over the rules
// above on the terminal's widgets; those of its close dialog ("close_dialog") name the dialog
// too, and those of single parts name the part, each winning over the rules before it. The
// result panel's look follows its "state" property. %1 VERDEL_DARK, %2 SAGE, %3 VERDEL,
// %4 LEAF_BG, %5 AMBER, %6 RED.
constexpr char TERMINAL_TEMPLATE[] = R"css(
QWidget#terminal, #terminal QWidget { background: %1; color: white; }
#terminal QLabel { background: transparent; }
#terminal QLineEdit {
    background: white; color: %1; font-size: 28px; padding: 12px;
    border: 2px solid %2; border-radius: 8px;
}
#terminal QLineEdit[keypad_target="true"] { border: 5px solid %2; padding: 9px; }
#terminal QPushButton {
    background: %3; color: white; font-size: 26px; font-weight: 700; border: none;
    border-radius: 8px; min-height: 62px;
}
#terminal QPushButton:hover { background: %2; }
#terminal QDialog#close_dialog, #terminal #close_dialog QWidget {
    background: %4; color: %1; font-size: 13px;
}
#terminal #close_dialog QLineEdit { font-size: 13px; padding: 6px; }
#terminal #close_dialog QPushButton { font-size: 13px; min-height: 30px; }
#terminal #close_dialog QLineEdit:focus { border: 2px solid %3; }
#terminal #close_dialog QPushButton { background: %3; color: white; }
#terminal #close_dialog QPushButton:hover { background: %1; }
#terminal #close_dialog QPushButton:focus { border: 3px solid #F2C14E; padding: 5px 11px; }
#terminal QLabel#company { font-size: 22px; font-weight: 600; }
#terminal QLabel#clock { font-size: 84px; font-weight: 700; }
#terminal QLabel#date { font-size: 24px; }
#terminal QLabel#scanner_status { font-size: 16px; color: %4; }
#terminal QLabel#result { font-size: 22px; color: %4; }
#terminal QLabel#result[state="in"], #terminal QLabel#result[state="out"],
#terminal QLabel#result[state="break"], #terminal QLabel#result[state="waiting"],
#terminal QLabel#result[state="refused"] {
    font-size: 30px; font-weight: 700; border-radius: 10px; padding: 16px; color: white;
}
#terminal QLabel#result[state="in"] { background: %3; }
#terminal QLabel#result[state="out"], #terminal QLabel#result[state="break"] { background: %5; }
#terminal QLabel#result[state="waiting"] { background: %2; }
#terminal QLabel#result[state="refused"] { background: %6; }
#terminal QPushButton#submit { background: white; color: %1; }
#terminal QPushButton#clear_key, #terminal QPushButton#back_key { font-size: 18px; }
#terminal QPushButton#lunch_button, #terminal QPushButton#tea_button {
    background: %2; color: white;
}
#terminal QPushButton#close_terminal {
    font-size: 13px; min-height: 28px; padding: 4px 12px; background: transparent; color: %4;
    font-weight: 400;
}
)css";

QString asset(const char* name)
{
    return resource_path({QStringLiteral("assests"), QString::fromLatin1(name)});
}

}  // namespace

const QString STYLE = QString::fromLatin1(STYLE_TEMPLATE)
                          .arg(LEAF_BG, INK, LINE, VERDEL, VERDEL_DARK, MUTED)
                      + QString::fromLatin1(TERMINAL_TEMPLATE)
                            .arg(VERDEL_DARK, SAGE, VERDEL, LEAF_BG, AMBER, RED);

const QString ICON_PATH = asset("quillmere.ico");
const QString LOGO_PATH = asset("logo.png");

QPushButton* secondary(QPushButton* button)
{
    button->setProperty("secondary", true);
    return button;
}

QPushButton* navigation(QPushButton* button)
{
    button->setProperty("navigation", true);
    return button;
}

QHBoxLayout* button_row(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* button : buttons) {
        row->addWidget(button);
    }
    return row;
}

void fit_window(QWidget* window)
{
    // The icon and the three buttons of a title bar, each about two lines of text wide.
    constexpr int title_bar_controls = 4;
    window->ensurePolished();
    QFont font = window->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int title = metrics.horizontalAdvance(window->windowTitle())
                      + title_bar_controls * 2 * metrics.height();
    const QSize contents = window->sizeHint();
    const int screen = window->screen()->availableGeometry().width();
    window->resize(std::min(std::max(contents.width(), title), screen), contents.height());
}

void fit_placeholder(QLineEdit* edit)
{
    edit->ensurePolished();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = QRect(QPoint(0, 0), edit->sizeHint());
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    // The frame, the style sheet's padding and the text margins around the text.
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    const int needed = option.rect.width() - contents.width() + margins.left() + margins.right()
                       + edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + TEXT_ROOM;
    edit->setMinimumWidth(std::max(edit->minimumWidth(), needed));
}

void repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    // Told that its style changed, a frame (a label, say) takes its border and padding anew,
    // so that the room its contents need counts them.
    QEvent changed(QEvent::StyleChange);
    QCoreApplication::sendEvent(widget, &changed);
}

QLabel* field_label(const QString& text, QWidget* field)
{
    auto* label = new QLabel(text);
    label->setBuddy(field);
    return label;
}

QLabel* heading(QLabel* label, int size)
{
    label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 700; color: %2;")
                             .arg(size)
                             .arg(VERDEL_DARK));
    return label;
}

std::optional<QPixmap> logo_pixmap(int size, const QString& path)
{
    if (!QFileInfo::exists(path)) {
        return std::nullopt;
    }
    const QPixmap pixmap(path);
    if (pixmap.isNull()) {
        return std::nullopt;
    }
    return pixmap.scaledToWidth(size * 2, Qt::SmoothTransformation);
}

}  // namespace qm::gui
