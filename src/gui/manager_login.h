#pragma once
// The small sign-in that lets the clocking terminal close: only an administrator's or a
// manager's account is accepted. It unlocks the close and nothing more; it does not sign
// anyone in to the program.

#include <QDialog>

class QLabel;
class QLineEdit;

namespace qm::gui {

class ManagerLoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit ManagerLoginDialog(QWidget* parent = nullptr);

private:
    void check();

    QLineEdit* username_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* message_ = nullptr;
};

}  // namespace qm::gui
