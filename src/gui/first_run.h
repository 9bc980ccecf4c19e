#pragma once
// The dialog that has the first administrator's account made on a new installation. For
// now a plain stand-in that can only be closed (which ends the start-up); the account
// form replaces it.

#include <QDialog>

namespace qm::gui {

class FirstRunDialog : public QDialog {
    Q_OBJECT

public:
    FirstRunDialog();
};

}  // namespace qm::gui
