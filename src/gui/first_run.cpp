#include "gui/first_run.h"

#include "gui/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::gui {

FirstRunDialog::FirstRunDialog()
{
    setWindowTitle(tr("Welcome to Quillmere"));
    setFixedWidth(380);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading(new QLabel(tr("Create your administrator login"))));
    auto* note = new QLabel(tr("Creating the first account is not available in this build yet."));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* close = new QPushButton(tr("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close);
}

}  // namespace qm::gui
