#pragma once
// The dialog that adds an employee or changes one: identity, clocking PIN and active
// state; ordinary hours, work days and opening leave balances; and, for users who may see
// pay, the income tax number and the pay details. It checks nothing itself: "Save" hands
// the fields, as typed, to the employee register, which checks and stores them; a refusal
// is shown and the dialog stays open as the user left it.

#include "core/employees.h"

#include <QDialog>
#include <QVariantMap>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace qm::gui {

class EmployeeDialog : public QDialog {
    Q_OBJECT

public:
    // Adds an employee when no `employee` is given, else changes that one. The pay tab is
    // there only when the signed-in user may see pay.
    explicit EmployeeDialog(QWidget* parent = nullptr,
                            std::optional<EmployeeRecord> employee = std::nullopt);

    // Saves the fields and accepts the dialog, or shows the refusal and stays open, with
    // the refused field's tab shown and the keyboard in that field.
    void save();

    // Shown for the first time, the dialog leaves the number as it stands, not selected, with
    // the cursor at its end, so that a key typed first adds to it.
    void setVisible(bool visible) override;

private:
    // The fields of the pay tab.
    struct PayFields {
        QLineEdit* income_tax;
        QComboBox* pay_type;
        QLineEdit* pay_rate;
        QComboBox* frequency;
        QLineEdit* medical;
        QCheckBox* exempt;
        QCheckBox* uif_exempt;
    };

    QWidget* details_tab();
    QWidget* hours_tab();
    QWidget* pay_tab();
    // A field and the key under which its value is saved.
    struct Field {
        const char* key;
        QWidget* widget;
    };
    // Every field, in the order of the values record; the pay fields only `with_pay`.
    std::vector<Field> fields(bool with_pay) const;
    // What "Save" hands on: every field as typed, without the pay fields when the user
    // may not see pay.
    QVariantMap values() const;
    // Shows the tab of the field whose value is saved under `key` and puts the keyboard in it.
    void show_field(const QString& key);

    std::optional<EmployeeRecord> employee_;
    QTabWidget* tabs_ = nullptr;
    bool shown_ = false;
    QLineEdit* number_ = nullptr;
    QLineEdit* first_ = nullptr;
    QLineEdit* last_ = nullptr;
    QLineEdit* id_number_ = nullptr;
    QLineEdit* birth_ = nullptr;
    QLineEdit* department_ = nullptr;
    QLineEdit* job_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* pin_ = nullptr;
    QCheckBox* active_ = nullptr;
    QLineEdit* weekly_hours_ = nullptr;
    QComboBox* work_days_ = nullptr;
    QCheckBox* works_sundays_ = nullptr;
    QLineEdit* balance_date_ = nullptr;
    QLineEdit* opening_annual_ = nullptr;
    QLineEdit* opening_sick_ = nullptr;
    std::optional<PayFields> pay_;  // only with the pay tab
};

}  // namespace qm::gui
