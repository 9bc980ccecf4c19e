#pragma once
// The dashboard's "Settings" page: the tabs of the administration screens, built once
// with the page. It has no refresh of its own.

#include <QWidget>

namespace qm::gui {

class SettingsHub : public QWidget {
    Q_OBJECT

public:
    // The "Users" tab is built only when the signed-in user may manage users.
    SettingsHub();

signals:
    // A chosen backup has passed its check and its records are replacing the database's;
    // the program ends once they have.
    void restore_starting();
    // A restore that had started failed; the database in use was kept and the program goes on.
    void restore_failed();
};

}  // namespace qm::gui
