#pragma once
// The settings page's "Company and hours" tab: company details, hours rules and pay
// rates, read once when the tab is built and saved all at once. The form scrolls, so
// that the tab fits a laptop screen.

#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QCheckBox;
class QLineEdit;

namespace qm::gui {

class RulesTab : public QWidget {
    Q_OBJECT

public:
    struct Field {
        const char* key;    // the settings key
        const char* label;  // the form label, or the check box's text
    };
    // The text settings, in form order.
    static const std::vector<Field> FIELDS;
    // The yes/no settings, shown as check boxes after the text fields.
    static const std::vector<Field> SWITCHES;

    RulesTab();

    // Stores every setting as shown, or shows the first refusal and stores nothing.
    void save();

private:
    std::vector<std::pair<QString, QLineEdit*>> inputs_;
    std::vector<std::pair<QString, QCheckBox*>> switches_;
};

}  // namespace qm::gui
