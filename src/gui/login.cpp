#include "gui/login.h"

#include "core/paths.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm::gui {

LoginWindow::LoginWindow()
{
    setWindowTitle(full_title());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Signing in is not available in this build yet.")));
}

}  // namespace qm::gui
