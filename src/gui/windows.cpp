#include "gui/windows.h"

#include <QApplication>
#include <QPointer>

#include <vector>

namespace qm::gui {

void delete_remaining_windows()
{
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->parentWidget() == nullptr) {
            windows.emplace_back(widget);
        }
    }
    for (const QPointer<QWidget>& window : windows) {
        delete window.data();
    }
}

}  // namespace qm::gui
