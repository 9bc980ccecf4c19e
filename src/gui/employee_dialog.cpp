/*
 * Builds a tabbed form from an optional stored record and turns it back into a map of values on
 * saving. The tab builders create the widgets and keep pointers to them in members; fields() then
 * pairs each widget with its key, and both directions use that one table: values() reads the
 * widgets through it, and show_field() finds the widget a refusal names. The constructor must
 * therefore build the tabs before anything calls fields(). The pay widgets exist only if the user
 * could see pay at that moment, and pay_ stays empty otherwise.
 */
#include "gui/employee_dialog.h"

#include "core/access.h"
#include "core/crash_guard.h"
#include "core/numbers.h"
#include "core/pay_codes.h"
#include "gui/actions.h"
#include "gui/named.h"
#include "gui/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace qm::gui {
namespace {

constexpr int MIN_WIDTH = 460;
constexpr int PIN_MAX_LENGTH = 6;

QCheckBox* check_box(const char* name, const QString& label, bool checked)
{
    QCheckBox* box = named(new QCheckBox(label), name);
    box->setChecked(checked);
    return box;
}

// The item whose data equals `selected`, or none when no item has it.
QComboBox* combo_box(const char* name, const std::vector<std::pair<QString, QVariant>>& items,
                     const QVariant& selected)
{
    QComboBox* combo = named(new QComboBox, name);
    for (const auto& [label, data] : items) {
        combo->addItem(label, data);
    }
    // findData gives -1 when no item matches, and index -1 clears the choice. Without this call
    // the list would stay on its first item, which Qt selects as soon as it is added, and saving
    // would store a value nobody chose.
    combo->setCurrentIndex(combo->findData(selected));
    return combo;
}

QWidget* form_page(QFormLayout* form)
{
    auto* page = new QWidget;
    // Installing the layout makes the page the parent of the fields, which were created without
    // one. The page then frees them, and show_field() can tell by ancestry which tab a field is
    // on.
    page->setLayout(form);
    return page;
}

// What a field holds as the values record takes it: a line edit's text as typed, a check
// box's yes or no, and the data of a list's chosen item (none when none is chosen).
QVariant value_of(const QWidget* field)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(field)) {
        return edit->text();
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(field)) {
        return box->isChecked();
    }
    // Whatever gets this far must be a combo box, since fields() lists only line edits, check
    // boxes and combo boxes. A further kind of field needs its own branch above: the cast would
    // give null for it.
    return qobject_cast<const QComboBox*>(field)->currentData();
}

}  // namespace

// The argument is moved into employee_ before the body runs, so the title and the tab builders
// read the member, never the parameter. An empty employee_ means adding, here and in save().
EmployeeDialog::EmployeeDialog(QWidget* parent, std::optional<EmployeeRecord> employee)
    : QDialog(parent), employee_(std::move(employee))
{
    setWindowTitle(employee_ ? tr("Edit employee") : tr("Add employee"));
    setMinimumWidth(MIN_WIDTH);

    tabs_ = new QTabWidget;
    tabs_->addTab(details_tab(), tr("Details"));
    tabs_->addTab(hours_tab(), tr("Hours and leave"));
    // Skipping pay_tab() leaves pay_ empty, and fields() relies on that to leave out widgets that
    // were never made.
    if (can(Permission::PayView)) {
        tabs_->addTab(pay_tab(), tr("Pay and tax"));
    }

    auto* cancel_button = secondary(new QPushButton(tr("Cancel")));
    auto* save_button = new QPushButton(tr("Save"));
    // Enter in a field presses neither: it would otherwise cancel what was typed.
    for (QPushButton* button : {cancel_button, save_button}) {
        button->setAutoDefault(false);
    }
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_button, &QPushButton::clicked, this, guard([this] { save(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(button_row({cancel_button, save_button}));
    // Left to Qt, the keyboard would start on the tab bar, where typing goes nowhere.
    number_->setFocus();
}

QWidget* EmployeeDialog::details_tab()
{
    // Adding works from a default record, so the same lines fill both forms. Where the default
    // would be the wrong start, the code tests employee_ instead.
    const EmployeeRecord stored = employee_.value_or(EmployeeRecord{});
    number_ = line_edit("number", stored.employee_no);
    first_ = line_edit("first", stored.first_name);
    last_ = line_edit("last", stored.last_name);
    id_number_ = line_edit("id_number", stored.id_number);
    birth_ = line_edit("birth", shown_date(stored.date_of_birth),
                       tr("Taken from the ID number if blank"));
    department_ = line_edit("department", stored.department);
    job_ = line_edit("job", stored.job_title);
    start_ = line_edit("start", shown_date(stored.start_date),
                       tr("2026-11-04 (needed for leave balances)"));
    // The stored PIN is a hash: the field always starts empty.
    pin_ = line_edit("pin", QString(),
                     employee_ ? tr("Leave blank to keep the PIN") : tr("4 to 6 digits"));
    pin_->setEchoMode(QLineEdit::Password);
    // Typing stops at the sixth character. Nothing here enforces the lower limit or digits alone,
    // so a PIN of "12" goes to save_employee() as typed.
    pin_->setMaxLength(PIN_MAX_LENGTH);
    // A new employee is ticked whatever the default record holds; a stored one follows its record,
    // so an inactive employee gives false || false and stays unticked.
    active_ = check_box("active", tr("Active (can clock in)"), !employee_ || stored.is_active);

    auto* form = new QFormLayout;
    form->addRow(tr("Employee number:"), number_);
    form->addRow(tr("First name:"), first_);
    form->addRow(tr("Surname:"), last_);
    form->addRow(tr("ID number:"), id_number_);
    form->addRow(tr("Date of birth:"), birth_);
    form->addRow(tr("Department:"), department_);
    form->addRow(tr("Occupation:"), job_);
    form->addRow(tr("Start date:"), start_);
    form->addRow(tr("Clocking PIN:"), pin_);
    form->addRow(QString(), active_);
    return form_page(form);
}

QWidget* EmployeeDialog::hours_tab()
{
    const EmployeeRecord stored = employee_.value_or(EmployeeRecord{});
    // A stored figure shows exactly, so that saving it again changes nothing; a new
    // employee starts from the plain defaults.
    const auto figure = [this](double value, const char* adding) {
        return employee_ ? exact_text(value) : QString::fromLatin1(adding);
    };
    std::vector<std::pair<QString, QVariant>> days;
    for (int day = 1; day <= 7; ++day) {
        // The item's data is the int and its label the text, so the stored number can be matched
        // and values() hands on 5, not "5". A stored count outside 1 to 7 matches no item and
        // leaves the list without a choice.
        days.emplace_back(QString::number(day), day);
    }
    weekly_hours_ = line_edit("weekly_hours", figure(stored.weekly_hours, "45"));
    work_days_ = combo_box("work_days", days, stored.work_days);  // a new record's is 5
    works_sundays_ = check_box("works_sundays", tr("Normally works Sundays"), stored.works_sundays);
    balance_date_ = line_edit("balance_date", shown_date(stored.leave_balance_date),
                              tr("Blank = count from the start date"));
    opening_annual_ = line_edit("opening_annual", figure(stored.opening_annual, "0"));
    opening_sick_ = line_edit("opening_sick", figure(stored.opening_sick_used, "0"));

    auto* form = new QFormLayout;
    form->addRow(tr("Ordinary hours a week:"), weekly_hours_);
    form->addRow(tr("Work days a week:"), work_days_);
    form->addRow(QString(), works_sundays_);
    form->addRow(tr("Leave balances as at:"), balance_date_);
    form->addRow(tr("Annual leave days on that date:"), opening_annual_);
    form->addRow(tr("Sick days already used this cycle:"), opening_sick_);
    return form_page(form);
}

QWidget* EmployeeDialog::pay_tab()
{
    const EmployeeRecord stored = employee_.value_or(EmployeeRecord{});
    const QString monthly = frequency_text(PayFrequency::Monthly);
    // A stored frequency that is none of the three selects nothing.
    const QVariant frequency =
        stored.pay_frequency ? QVariant(frequency_text(*stored.pay_frequency)) : QVariant();
    // From here on fields(true) includes the pay entries. They are set together, so either all the
    // pay pointers are usable or pay_ is empty.
    pay_ = PayFields{
        .income_tax = line_edit("income_tax", stored.tax_number),
        .pay_type = combo_box("pay_type",
                              {{tr("Hourly"), pay_type_text(PayType::Hourly)},
                               {tr("Monthly salary"), pay_type_text(PayType::Monthly)}},
                              pay_type_text(stored.pay_type)),
        // A new employee's rate starts blank, not "0".
        .pay_rate = line_edit("pay_rate", employee_ ? exact_text(stored.pay_rate) : QString()),
        .frequency = combo_box("frequency",
                               {{tr("Monthly"), monthly},
                                {tr("Fortnightly"), frequency_text(PayFrequency::Fortnightly)},
                                {tr("Weekly"), frequency_text(PayFrequency::Weekly)}},
                               frequency),
        .medical = line_edit("medical", QString::number(stored.medical_members)),  // "0" when adding
        .exempt = check_box("exempt",
                            tr("No overtime, Sunday or holiday premiums (above threshold or senior manager)"),
                            stored.premium_exempt),
        .uif_exempt = check_box("uif_exempt", tr("Not covered by UIF"), stored.uif_exempt),
    };

    auto* form = new QFormLayout;
    form->addRow(tr("Income tax number:"), pay_->income_tax);
    form->addRow(tr("Pay type:"), pay_->pay_type);
    form->addRow(tr("Rate (R an hour or a month):"), pay_->pay_rate);
    form->addRow(tr("Paid:"), pay_->frequency);
    form->addRow(tr("Medical scheme members:"), pay_->medical);
    form->addRow(QString(), pay_->exempt);
    form->addRow(QString(), pay_->uif_exempt);
    return form_page(form);
}

std::vector<EmployeeDialog::Field> EmployeeDialog::fields(bool with_pay) const
{
    // A key serves twice: values() saves the field's value under it, and show_field() compares it
    // with the name a FieldError carries. Renaming one here alone would lose the value on saving
    // or leave the refused field unfound.
    std::vector<Field> all{
        {"employee_no", number_},
        {"first_name", first_},
        {"last_name", last_},
        {"id_number", id_number_},
        {"date_of_birth", birth_},
        {"department", department_},
        {"job_title", job_},
        {"start_date", start_},
        {"pin", pin_},
        {"is_active", active_},
        {"weekly_hours", weekly_hours_},
        {"work_days", work_days_},
        {"works_sundays", works_sundays_},
        {"leave_balance_date", balance_date_},
        {"opening_annual", opening_annual_},
        {"opening_sick_used", opening_sick_},
    };
    // The two conditions differ: with_pay is what the caller wants now, pay_ is what was built
    // when the dialog opened. Testing pay_ as well keeps a permission gained in between from
    // reaching widgets that don't exist.
    if (with_pay && pay_) {
        all.insert(all.end(), {
                                  {"tax_number", pay_->income_tax},
                                  {"pay_type", pay_->pay_type},
                                  {"pay_rate", pay_->pay_rate},
                                  {"pay_frequency", pay_->frequency},
                                  {"medical_members", pay_->medical},
                                  {"premium_exempt", pay_->exempt},
                                  {"uif_exempt", pay_->uif_exempt},
                              });
    }
    return all;
}

QVariantMap EmployeeDialog::values() const
{
    QVariantMap values;
    // Without the pay fields the register keeps the stored ones.
    for (const Field& field : fields(can(Permission::PayView))) {
        values.insert(QString::fromLatin1(field.key), value_of(field.widget));
    }
    return values;
}

void EmployeeDialog::show_field(const QString& key)
{
    // Asks for the pay fields too, whatever the permission is now, because a refusal may name one
    // of them. A key that matches no field changes neither the tab nor the focus.
    for (const Field& field : fields(true)) {
        if (QString::fromLatin1(field.key) != key) {
            continue;
        }
        for (int tab = 0; tab < tabs_->count(); ++tab) {
            // Looking for the page that holds the field avoids fixed tab numbers, so it works with
            // or without the pay tab and after the tabs are reordered.
            if (tabs_->widget(tab)->isAncestorOf(field.widget)) {
                tabs_->setCurrentIndex(tab);
            }
        }
        // Comes after the tab switch, because a field on a page that is still hidden can't take
        // the keyboard.
        field.widget->setFocus();
        return;
    }
}

void EmployeeDialog::save()
{
    const QVariantMap fields = values();
    // No id makes save_employee() add a record; an id makes it change that one.
    const std::optional<qint64> id =
        employee_ ? std::optional<qint64>(employee_->id) : std::nullopt;
    const bool saved = attempt(this, [&] {
        try {
            save_employee(fields, current_username(), id);
        } catch (const FieldError& refusal) {
            // Behind the warning, so that the user sees where to put it right.
            show_field(refusal.field());
            // Rethrown so that attempt() still sees the refusal, shows it and reports failure.
            // Swallowed here, it would count as saved and the dialog would close.
            throw;
        }
    });
    if (saved) {
        accept();
    }
}

void EmployeeDialog::setVisible(bool visible)
{
    // Goes first because the base class hands out the focus, and with it the selection, while
    // showing. Deselecting any earlier would be undone.
    QDialog::setVisible(visible);
    // Showing a dialog hands the keyboard to its first field as a Tab press would, which
    // selects all of the field's text.
    if (visible && !shown_) {
        // Only the first showing is adjusted; if the dialog is hidden and shown again, the cursor
        // and selection are left alone.
        shown_ = true;
        number_->deselect();
        // False moves the cursor without selecting: with "104" in the field, typing 7 gives "1047"
        // instead of replacing the number.
        number_->end(false);
    }
}

}  // namespace qm::gui
