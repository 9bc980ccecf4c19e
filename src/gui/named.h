#pragma once
// Field widgets made with an object name, which screen tests look them up by.

#include "gui/theme.h"

#include <QLineEdit>
#include <QString>

namespace qm::gui {

// `widget`, named `name`.
template <typename Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A line edit named `name` holding `text`, showing `placeholder` whole while it is empty.
inline QLineEdit* line_edit(const char* name, const QString& text = QString(),
                            const QString& placeholder = QString())
{
    QLineEdit* edit = named(new QLineEdit(text), name);
    edit->setPlaceholderText(placeholder);
    if (!placeholder.isEmpty()) {
        fit_placeholder(edit);
    }
    return edit;
}

}  // namespace qm::gui
