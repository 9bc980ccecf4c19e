#include "gui/dialogs.h"

#include "gui/theme.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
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

// Every question asks before something that can't be taken back (or before saving past a
// limit), so Return, like Escape, answers No: No is the default and wears the filled look
// of a main action, and Yes the outlined look, so that the two never look alike.
bool qt_question(const Question& question)
{
    QMessageBox box(QMessageBox::Question, question.title, question.text,
                    QMessageBox::Yes | QMessageBox::No, question.parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    QAbstractButton* yes = box.button(QMessageBox::Yes);
    secondary(qobject_cast<QPushButton*>(yes));
    // The box has given its buttons their look already.
    yes->style()->unpolish(yes);
    yes->style()->polish(yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> qt_text(const TextPrompt& prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(prompt.parent, prompt.title, prompt.label,
                                               QLineEdit::Normal, prompt.text, &ok);
    return ok ? std::optional(text) : std::nullopt;
}

QString qt_open_file(const FileChoice& choice)
{
    return QFileDialog::getOpenFileName(choice.parent, choice.caption, choice.start, choice.filter);
}

QString qt_save_file(const FileChoice& choice)
{
    return QFileDialog::getSaveFileName(choice.parent, choice.caption, choice.start, choice.filter);
}

void qt_open_with_desktop(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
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

}  // namespace qm::gui
