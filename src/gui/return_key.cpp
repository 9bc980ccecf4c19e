#include "gui/return_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace qm::gui {
namespace {

bool is_return(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
           && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class ReturnPressesButton final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* button = qobject_cast<QPushButton*>(watched);
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // A key press reaches a button only when the button has the focus.
        if (button == nullptr || !is_return(key)) {
            return false;
        }
        // Taken here, so that neither the button nor its dialog presses a button as well.
        if (!key.isAutoRepeat()) {
            button->click();
        }
        return true;
    }
};

}  // namespace

void press_focused_button_on_return(QApplication& application)
{
    application.installEventFilter(new ReturnPressesButton(&application));
}

}  // namespace qm::gui
