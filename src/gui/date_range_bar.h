#pragma once
// The bar of a period's two date boxes at the top of the leave, timesheets and clock-records
// pages: the page's label before the first box, when it has one ("From"), the box of the
// first day, "to", and the box of the last day. The boxes are those of gui/date_boxes.h,
// named "start" and "end", and change nothing by themselves: the page reads the period
// when it needs it. Main thread only.

#include "core/period.h"

#include <QString>
#include <QWidget>

#include <optional>

class QDateEdit;

namespace qm::gui {

class DateRangeBar : public QWidget {
    Q_OBJECT

public:
    // The boxes hold `shown` at first; `lead` is the label before the first box, or none
    // when it is empty.
    explicit DateRangeBar(const Period& shown, const QString& lead = QString());

    // The period in the boxes, or nothing once the problem of a box that does not show its
    // date has been shown over `parent`.
    std::optional<Period> dates_or_warn(QWidget* parent) const;
    // The same, and nothing either once "The 'from' date is after the 'to' date." has been
    // shown over `parent` for a period that ends before it starts.
    std::optional<Period> period_or_warn(QWidget* parent) const;

private:
    QDateEdit* start_;
    QDateEdit* end_;
};

}  // namespace qm::gui
