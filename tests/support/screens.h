#pragma once
// Helpers for tests that drive screens: answering a modal window, finding a button by its
// text, saving a dialog, reading what a list shows, and releasing the windows that the
// screens open.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QFormLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace qm::test {

class FakeDialogs;

// Handles the next modal window that opens (a dialog run with exec(), say) instead of a
// person. A window that does not open within five seconds fails the test; one that is
// still open after `act` is closed, so that the test never waits forever.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> act);
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    bool answered() const { return answered_; }

private:
    std::function<void(QWidget*)> act_;
    QTimer poll_;
    QTimer watchdog_;
    bool answered_ = false;
};

// The program's style sheet on the application for the life of the object, so that
// screens have the sizes of the program's look.
class ProgramLook {
public:
    ProgramLook();
    ProgramLook(const ProgramLook&) = delete;
    ProgramLook& operator=(const ProgramLook&) = delete;
    ~ProgramLook();
};

// Whether the line edit, as it is laid out now, has room for its whole placeholder text.
bool shows_whole_placeholder(const QLineEdit& edit);

// The push button with this text inside `parent`; a test failure when there is none.
QPushButton* find_button(const QWidget* parent, const QString& text);

// Presses the dialog's `button` and gives the refusal it showed over itself in a "Please
// check" box (through `dialogs`, cleared first), or nothing when it was accepted and
// showed nothing; anything else fails the test.
std::optional<QString> refusal_on_pressing(QDialog& dialog, FakeDialogs& dialogs, const QString& button);

// The same for the dialog's "Save" button.
std::optional<QString> refusal_on_saving(QDialog& dialog, FakeDialogs& dialogs);

// The texts of a form's row labels, top to bottom.
QStringList form_labels(const QFormLayout& form);

// The texts of a list's column headers, left to right.
QStringList column_headers(const QTableView& table);

// The texts of a list's cells, row by row.
std::vector<QStringList> shown_rows(const QTableView& table);

// The texts of one column of a list, top to bottom.
QStringList shown_column(const QTableView& table, int column);

// What a screen shows in place of `content` (a page's list, say) because its records could
// not be read; an empty text while `content` itself is shown.
QString problem_instead_of(const QWidget& content);

// A row of widgets as the user sees it, in order: a label's text, a button's text (with
// "*" when it is a secondary one), "|" for a stretch, the items of a widget that lays out
// others (a bar of boxes, say), and the object name of anything else.
QStringList layout_items(const QLayout& layout);

// The colour in which the widget draws its text, as its pixels show it: the one of its
// pixels that lies farthest from its background (the colour that most of them have). The
// inside of a glyph's stroke is the text's own colour; only its edges blend.
QColor drawn_text_colour(QWidget& widget);

// How many pixels each item of `page`'s top-level layout grows by, top to bottom, when the
// page, shown, is made `extra` pixels taller: the share of the height that each one takes.
std::vector<int> growth_of_items(QWidget& page, int extra);

// How many pixels each column of `table` grows by, left to right, when `window` (the table
// itself, or the page that holds it), shown, is made `extra` pixels wider: the share of the
// width that each column takes.
std::vector<int> growth_of_columns(QWidget& window, const QTableView& table, int extra);

// Deletes the windows that were closed and are waiting for the event loop to release
// them, as the loop would.
void release_closed_windows();

// Deletes every window that deletes itself on closing (those that the screens open),
// closed or not, without asking it to close.
void delete_windows();

}  // namespace qm::test
