#include "gui/dialogs.h"

#include "gui/theme.h"

#include "support/fake_dialogs.h"
#include "support/screens.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace qm::gui {
namespace {

struct SeenBox {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    // The colour of each button's face, just inside its top edge, as drawn.
    std::map<QMessageBox::StandardButton, QColor> faces;
};

// Presses `button` on the next message box that opens, or Return when none is given,
// noting what the box showed; a box that does not open within five seconds fails the
// test instead of waiting forever.
class BoxAnswer {
public:
    explicit BoxAnswer(QMessageBox::StandardButton button = QMessageBox::NoButton)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            timer_.stop();
            seen = {box->windowTitle(), box->text(), box->textFormat(), box->icon(),
                    box->standardButton(box->defaultButton()), {}};
            for (QAbstractButton* shown : box->buttons()) {
                const QImage drawn = shown->grab().toImage();
                seen.faces[box->standardButton(shown)] = drawn.pixelColor(shown->width() / 2, 4);
            }
            if (button == QMessageBox::NoButton) {
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                box->button(button)->click();
            }
        });
        timer_.start(10);
        QTimer::singleShot(5000, &timer_, [] {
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

// Questions come before what can't be undone: Return answers No, which is drawn as the
// main button, and Yes as a secondary one.
TEST(QtDialogs, QuestionsStartOnNo)
{
    qApp->setStyleSheet(STYLE);
    QWidget parent;
    BoxAnswer answer;  // Return
    EXPECT_FALSE(qt_dialogs().ask_yes_no({&parent, "Remove contract", "Permanently remove offer.pdf?"}));
    EXPECT_EQ(answer.seen.default_button, QMessageBox::No);
    EXPECT_EQ(answer.seen.faces[QMessageBox::No], QColor(VERDEL));
    EXPECT_EQ(answer.seen.faces[QMessageBox::Yes], QColor(Qt::white));
    qApp->setStyleSheet(QString());
}

// A reason goes on only by OK: Return, or Enter on the keypad, in the field leaves the
// prompt open with the reason, and OK is drawn as a secondary button, Cancel as the main one.
TEST(QtDialogs, ATextPromptGoesOnOnlyByOk)
{
    qApp->setStyleSheet(STYLE);
    QWidget parent;
    std::map<QString, QColor> faces;
    const test::ModalAnswer answer([&](QWidget* modal) {
        auto* field = modal->findChild<QLineEdit*>();
        QTest::keyClicks(field, "duplicate");
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(QApplication::activeModalWidget(), modal);
        EXPECT_EQ(field->text(), "duplicate");
        for (QPushButton* button : modal->findChildren<QPushButton*>()) {
            faces[button->text().remove(u'&')] = button->grab().toImage().pixelColor(button->width() / 2, 4);
        }
        test::find_button(modal, "OK")->click();
    });
    EXPECT_EQ(qt_dialogs().ask_text({&parent, "Remove record", "Why is this record being removed?", ""}),
              std::optional<QString>("duplicate"));
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(faces["OK"], QColor(Qt::white));
    EXPECT_EQ(faces["Cancel"], QColor(VERDEL));
    qApp->setStyleSheet(QString());
}

TEST(Dialogs, WarnGoesThroughTheDialogs)
{
    const test::FakeDialogs dialogs;
    QWidget parent;
    warn(&parent, "Please select a user first.");
    warn(&parent, "Incorrect username or password.", "Failed");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    const Message& first = dialogs.messages[0];
    EXPECT_EQ(first.parent, &parent);
    EXPECT_EQ(first.kind, MessageKind::Warning);
    EXPECT_EQ(first.title, "Please check");
    EXPECT_EQ(first.text, "Please select a user first.");
    EXPECT_EQ(dialogs.messages[1].title, "Failed");
}

}  // namespace
}  // namespace qm::gui
