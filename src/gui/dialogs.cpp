#include "gui/dialogs.h"

#include "gui/theme.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace qm::gui {
namespace {

void qt_message(const Message& message)
{
    const QMessageBox::Icon icon = message.kind == MessageKind::Warning ? QMessageBox::Warning
                                                                        : QMessageBox::Information;
    QMessageBox box(icon, message.title, message.text, QMessageBox::Ok, message.parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Draws the button of a box that has given its buttons their look already as a secondary one.
void redraw_as_secondary(QAbstractButton* button)
{
    secondary(qobject_cast<QPushButton*>(button));
    repolish(button);
}

// Every question asks before something that can't be taken back (or before saving past a
// limit), so Return, like Escape, answers No: No is the default and wears the filled look
// of a main action, and Yes the outlined look, so that the two never look alike.
bool qt_question(const Question& question)
{
    QMessageBox box(QMessageBox::Question, question.title, question.text,
                    QMessageBox::Yes | QMessageBox::No, question.parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    redraw_as_secondary(box.button(QMessageBox::Yes));
    return box.exec() == QMessageBox::Yes;
}

// Keeps Return and Enter in a field from pressing its dialog's default button.
class NoReturn final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// A prompt asks why something that can't be taken back is done, so it goes on only by OK
// itself: Return in the field presses no button and leaves the prompt open with what was
// typed, and OK wears the outlined look and Cancel the filled one, as Yes and No do.
std::optional<QString> qt_text(const TextPrompt& prompt)
{
    QInputDialog dialog(prompt.parent);
    dialog.setWindowTitle(prompt.title);
    dialog.setLabelText(prompt.label);
    dialog.setTextValue(prompt.text);
    dialog.adjustSize();  // lays the prompt out, which makes its field and buttons
    QLineEdit* field = dialog.findChild<QLineEdit*>();
    field->installEventFilter(new NoReturn(field));
    redraw_as_secondary(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue();
}

QString qt_open_file(const FileChoice& choice)
{
    return QFileDialog::getOpenFileName(choice.parent, choice.caption, choice.start, choice.filter);
}

QString qt_save_file(const FileChoice& choice)
{
    return QFileDialog::getSaveFileName(choice.parent, choice.caption, choice.start, choice.filter);
}

bool qt_open_with_desktop(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace

Dialogs qt_dialogs()
{
    return {qt_message, qt_question, qt_text, qt_open_file, qt_save_file, qt_open_with_desktop};
}

Dialogs& dialogs()
{
    static Dialogs current = qt_dialogs();
    return current;
}

void warn(QWidget* parent, const QString& text, const QString& title)
{
    dialogs().show_message({.parent = parent, .kind = MessageKind::Warning, .title = title,
                            .text = text});
}

void inform(QWidget* parent, const QString& text, const QString& title)
{
    dialogs().show_message({.parent = parent, .kind = MessageKind::Information, .title = title,
                            .text = text});
}

}  // namespace qm::gui
