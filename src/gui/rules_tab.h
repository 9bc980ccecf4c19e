#pragma once
// The settings page's "Company and hours" tab: company details, hours rules and pay
// rates, read once when the tab is built and saved all at once. The form scrolls, so
// that the tab fits a laptop screen.

#include "core/settings.h"

#include <QWidget>

#include <utility>
#include <vector>

class QCheckBox;
class QFormLayout;
class QLineEdit;

namespace qm::gui {

class RulesTab : public QWidget {
    Q_OBJECT

public:
    // Every setting on a row of the form, each named by its key: first the texts, then the
    // numbers, then the yes/no settings as check boxes, each in the settings' own order.
    // The values are read once, here.
    RulesTab();

    // Stores every setting as shown, or shows the first refusal and stores nothing.
    void save();

private:
    // A line edit under the setting's label, or a check box with the label as its text.
    void add_row(QFormLayout& form, const SettingEntry& entry);

    std::vector<std::pair<Setting, QLineEdit*>> inputs_;
    std::vector<std::pair<Setting, QCheckBox*>> switches_;
};

}  // namespace qm::gui
