#include "gui/dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm::gui {
namespace {

struct SeenBox {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Presses `button` on the next message box that opens, noting what the box showed; a box
// that does not open within five seconds fails the test instead of waiting forever.
class BoxAnswer {
public:
    explicit BoxAnswer(QMessageBox::StandardButton button)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            timer_.stop();
            seen = {box->windowTitle(), box->text(), box->textFormat(), box->icon()};
            box->button(button)->click();
        });
        timer_.start(10);
        QTimer::singleShot(5000, &timer_, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "the box was not answered";
                modal->close();
            }
        });
    }

    SeenBox seen;

private:
    QTimer timer_;
};

TEST(QtDialogs, MessagesAndQuestionsShowPlainText)
{
    QWidget parent;
    const QString text = "<b>Not bold</b> & more";
    {
        BoxAnswer answer(QMessageBox::Ok);
        qt_dialogs().show_message({&parent, MessageKind::Warning, "Please check", text});
        EXPECT_EQ(answer.seen.title, "Please check");
        EXPECT_EQ(answer.seen.text, text);
        EXPECT_EQ(answer.seen.format, Qt::PlainText);
        EXPECT_EQ(answer.seen.icon, QMessageBox::Warning);
    }
    {
        BoxAnswer answer(QMessageBox::Ok);
        qt_dialogs().show_message({&parent, MessageKind::Information, "Saved", text});
        EXPECT_EQ(answer.seen.icon, QMessageBox::Information);
    }
    for (const auto& [button, yes] : {std::pair(QMessageBox::Yes, true), std::pair(QMessageBox::No, false)}) {
        BoxAnswer answer(button);
        EXPECT_EQ(qt_dialogs().ask_yes_no({&parent, "Delete draft", text}), yes);
        EXPECT_EQ(answer.seen.title, "Delete draft");
        EXPECT_EQ(answer.seen.format, Qt::PlainText);
        EXPECT_EQ(answer.seen.icon, QMessageBox::Question);
    }
}

}  // namespace
}  // namespace qm::gui
