#pragma once
// The small sign-in that unlocks one thing without signing anyone in to the program: the
// clocking terminal's close, which an administrator's or a manager's account unlocks, or the
// putting back of a backup that a notice of damage offers there, which an account that may
// restore unlocks.

#include <QDialog>

class QLabel;
class QLineEdit;

namespace qm::gui {

class ManagerLoginDialog : public QDialog {
    Q_OBJECT

public:
    enum class Unlocks { TerminalClose, Restore };

    explicit ManagerLoginDialog(QWidget* parent = nullptr,
                                Unlocks unlocks = Unlocks::TerminalClose);

private:
    void check();

    Unlocks unlocks_;
    QLineEdit* username_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* message_ = nullptr;
};

}  // namespace qm::gui
