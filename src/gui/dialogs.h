#pragma once
// Every message box, question, text prompt and file chooser of the program, and every
// file handed to the desktop's own program, goes through `dialogs()`, so that tests can
// answer them without a person (and open nothing). The program uses Qt's own modal
// dialogs and desktop services (`qt_dialogs`); a test puts its own functions in place and
// the previous ones back afterwards. Boxes always show their text as plain text. Main
// thread only.

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace qm::gui {

enum class MessageKind { Information, Warning };

// A box with one OK button.
struct Message {
    QWidget* parent = nullptr;
    MessageKind kind = MessageKind::Information;
    QString title;
    QString text;
};

// A question with the buttons Yes and No; Return and Escape answer No.
struct Question {
    QWidget* parent = nullptr;
    QString title;
    QString text;
};

// A one-line text prompt with OK and Cancel; Return in its field presses neither.
struct TextPrompt {
    QWidget* parent = nullptr;
    QString title;
    QString label;
    QString text;   // the text the field starts with
};

// An open-file or save-file dialog.
struct FileChoice {
    QWidget* parent = nullptr;
    QString caption;
    QString start;   // the folder to start in, or (saving) the proposed file; may be empty
    QString filter;  // "Quillmere backups (*.db)"; empty for all files
};

struct Dialogs {
    std::function<void(const Message&)> show_message;
    // True only when the answer is Yes.
    std::function<bool(const Question&)> ask_yes_no;
    // The text as typed, or nothing when the prompt was cancelled.
    std::function<std::optional<QString>(const TextPrompt&)> ask_text;
    // The chosen path, or an empty text when the dialog was cancelled.
    std::function<QString(const FileChoice&)> open_file;
    std::function<QString(const FileChoice&)> save_file;
    // Opens the file at the path with the program that the desktop has for its type, and
    // does not wait for it. False when the desktop has no program to hand it to; where the
    // desktop hands files on through an opener of its own (xdg-open), true once the opener
    // has started, whatever it then finds.
    std::function<bool(const QString&)> open_with_desktop;
};

// Qt's modal boxes and file dialogs, answered by the person at the screen.
Dialogs qt_dialogs();

// The dialogs in use.
Dialogs& dialogs();

// A modal warning box over `parent`, shown through the dialogs in use.
void warn(QWidget* parent, const QString& text,
          const QString& title = QStringLiteral("Please check"));

// A modal information box over `parent`, shown through the dialogs in use.
void inform(QWidget* parent, const QString& text, const QString& title);

}  // namespace qm::gui
