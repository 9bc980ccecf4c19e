#include "gui/date_range_bar.h"

#include "gui/date_boxes.h"
#include "gui/dialogs.h"
#include "gui/theme.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

namespace qm::gui {

DateRangeBar::DateRangeBar(const Period& shown, const QString& lead)
    : start_(date_edit(shown.start)), end_(date_edit(shown.end))
{
    start_->setObjectName(QStringLiteral("start"));
    end_->setObjectName(QStringLiteral("end"));
    // The boxes stand in the page's row as if they were its own. The labels beside them name
    // them to a screen reader; without a label before it, the first box is named "From".
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (lead.isEmpty()) {
        start_->setAccessibleName(tr("From"));
    } else {
        row->addWidget(field_label(lead, start_));
    }
    row->addWidget(start_);
    row->addWidget(field_label(tr("to"), end_));
    row->addWidget(end_);
}

std::optional<Period> DateRangeBar::dates_or_warn(QWidget* parent) const
{
    return gui::dates_or_warn(parent, start_, end_);
}

std::optional<Period> DateRangeBar::period_or_warn(QWidget* parent) const
{
    const std::optional<Period> period = dates_or_warn(parent);
    if (period && period->start > period->end) {
        warn(parent, tr("The 'from' date is after the 'to' date."));
        return std::nullopt;
    }
    return period;
}

}  // namespace qm::gui
