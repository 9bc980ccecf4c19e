#include "gui/rules_tab.h"

#include "core/crash_guard.h"
#include "core/settings.h"
#include "gui/actions.h"
#include "gui/in_place.h"
#include "gui/theme.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm::gui {

const std::vector<RulesTab::Field> RulesTab::FIELDS = {
    {"company_name", "Company name:"},
    {"company_address", "Address:"},
    {"company_paye_ref", "Employer income tax (PAYE) number:"},
    {"company_uif_ref", "UIF number:"},
    {"weekly_ordinary_hours", "Ordinary hours a week:"},
    {"daily_ordinary_hours", "Ordinary hours a day:"},
    {"max_shift_hours", "Longest possible shift (hours):"},
    {"auto_break_minutes", "Unpaid break to deduct (minutes, 0 = off):"},
    {"auto_break_after_hours", "Deduct the break after (hours worked):"},
    {"overtime_rate", "Overtime rate (x normal pay):"},
    {"sunday_rate", "Sunday rate, occasional (x normal pay):"},
    {"sunday_usual_rate", "Sunday rate, normally works Sundays:"},
    {"holiday_rate", "Public holiday rate when worked:"},
    {"bcea_threshold", "BCEA earnings threshold (R a year):"},
};

const std::vector<RulesTab::Field> RulesTab::SWITCHES = {
    {"public_holidays_on", "Count South African public holidays separately"},
    {"lunch_paid", "Lunch breaks are paid"},
    {"tea_paid", "Tea breaks are paid"},
    {"sdl_liable", "Employer pays the Skills Development Levy (SDL)"},
};

RulesTab::RulesTab()
{
    auto* form = new QFormLayout;
    for (const Field& field : FIELDS) {
        const QString key = QString::fromLatin1(field.key);
        auto* input = new QLineEdit;
        input->setObjectName(key);
        inputs_.emplace_back(key, input);
        form->addRow(QString::fromLatin1(field.label), input);
    }
    for (const Field& field : SWITCHES) {
        const QString key = QString::fromLatin1(field.key);
        auto* box = new QCheckBox(QString::fromLatin1(field.label));
        box->setObjectName(key);
        switches_.emplace_back(key, box);
        form->addRow(QString(), box);
    }

    auto* note = new QLabel(tr(
        "The defaults follow the Basic Conditions of Employment Act (45 hours a week, 9 a day on "
        "a 5-day week). Bargaining council or sectoral rules can differ, so set these to match "
        "your workplace. Pay rates also apply to pay runs."));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: %1;").arg(MUTED));

    auto* save_button = new QPushButton(tr("Save"));
    connect(save_button, &QPushButton::clicked, this, guard([this] { save(); }));
    QHBoxLayout* buttons = button_row({save_button});

    // The form is taller than a laptop screen leaves room for, so it scrolls; "Save" stays
    // in sight below it.
    auto* content = new QWidget;
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->addLayout(form);
    content_layout->addWidget(note);
    content_layout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    auto* form_in_place = new InPlace(scroll);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form_in_place, 1);
    layout->addLayout(buttons);

    TextMap values;
    if (!form_in_place->load(tr("The settings could not be read."), [&] { values = get_all(); })) {
        save_button->setEnabled(false);  // an empty form is never saved over the settings
        return;
    }
    for (const auto& [key, input] : inputs_) {
        input->setText(values.at(key));
    }
    for (const auto& [key, box] : switches_) {
        box->setChecked(values.at(key) == u"1");
    }
}

void RulesTab::save()
{
    TextMap values;
    for (const auto& [key, input] : inputs_) {
        values.set(key, input->text());
    }
    for (const auto& [key, box] : switches_) {
        values.set(key, box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (attempt(this, [&] { save_settings(values); })) {
        inform(this, tr("Settings saved."), tr("Saved"));
    }
}

}  // namespace qm::gui
