#include "gui/terminal.h"

#include "gui/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm::gui {

TerminalWindow::TerminalWindow()
{
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* title = heading(new QLabel(tr("Clocking terminal")), 22);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* note = new QLabel(tr("Clocking in and out is not available in this build yet."));
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    layout->addStretch();
}

}  // namespace qm::gui
