#pragma once
// A dashboard page that this build does not have yet: its title and a short note. It
// reads nothing and offers no refresh.

#include <QWidget>

namespace qm::gui {

class PlaceholderPage : public QWidget {
    Q_OBJECT

public:
    explicit PlaceholderPage(const QString& title);
};

}  // namespace qm::gui
