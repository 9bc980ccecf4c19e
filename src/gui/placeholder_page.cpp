/*
 * Lays the given title, styled as a heading, over a fixed translated note; the stretch below keeps
 * both at the top.
 */
#include "gui/placeholder_page.h"

#include "gui/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm::gui {

PlaceholderPage::PlaceholderPage(const QString& title)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading(new QLabel(title), 22));
    layout->addWidget(new QLabel(tr("This page is not available in this build yet.")));
    layout->addStretch(1);
}

}  // namespace qm::gui
