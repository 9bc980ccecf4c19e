#include "gui/window_role.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace qm::gui {
namespace {

// Asked for each class of an object in turn, from its own to QObject: a widget of a kind
// of its own, such as a dialog or a main window, has had its answer before the plain widget
// is asked about.
QAccessibleInterface* plain_window(const QString& class_name, QObject* object)
{
    if (class_name != QLatin1String("QWidget") || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    return widget->isWindow() ? new QAccessibleWidget(widget, QAccessible::Window) : nullptr;
}

}  // namespace

void tell_plain_windows_as_windows()
{
    QAccessible::installFactory(plain_window);
}

}  // namespace qm::gui
