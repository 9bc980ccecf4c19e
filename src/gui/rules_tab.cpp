/*
 * Builds a form from the table of known settings and carries values between the stored settings
 * and the form's widgets. The constructor has add_row make each row, which files the widget with
 * its setting in `inputs_` or `switches_`. The constructor then fills the widgets by walking those
 * two lists, and save() walks them again to collect what is shown, so a widget left out of both
 * would be neither loaded nor saved.
 */
#include "gui/rules_tab.h"

#include "core/crash_guard.h"
#include "core/settings.h"
#include "gui/actions.h"
#include "gui/dialogs.h"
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

RulesTab::RulesTab()
{
    auto* form = new QFormLayout;
    // One pass over the table for each kind gives the order: entries Text a, YesNo b, Text c come
    // out as rows a, c, b.
    for (const SettingKind kind : {SettingKind::Text, SettingKind::Number, SettingKind::YesNo}) {
        for (const SettingEntry& entry : KNOWN_SETTINGS) {
            if (entry.kind == kind) {
                add_row(*form, entry);
            }
        }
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
    // in sight below it. The keyboard goes from field to field, each scrolled into sight as
    // it comes, not to the scrolling area itself.
    auto* content = new QWidget;
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->addLayout(form);
    content_layout->addWidget(note);
    content_layout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    auto* form_in_place = new InPlace(scroll);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form_in_place, 1);
    layout->addLayout(buttons);

    std::optional<Settings> values;
    // `values` stays empty when the reading fails, so the early return also keeps the loops below
    // from dereferencing it.
    if (!form_in_place->load(tr("The settings could not be read."), [&] { values = get_all(); })) {
        save_button->setEnabled(false);  // an empty form is never saved over the settings
        return;
    }
    for (const auto& [setting, input] : inputs_) {
        input->setText(values->text(setting));
    }
    for (const auto& [setting, box] : switches_) {
        box->setChecked(values->is_on(setting));
    }
}

// The lists keep plain pointers and own nothing: the widgets go to the parent that the form's
// layout gets, and live as long as it does.
void RulesTab::add_row(QFormLayout& form, const SettingEntry& entry)
{
    const QString label = QString::fromLatin1(entry.label);
    if (entry.kind == SettingKind::YesNo) {
        auto* box = new QCheckBox(label);
        box->setObjectName(setting_key(entry.setting));
        switches_.emplace_back(entry.setting, box);
        // The empty label keeps the box in the field column, in line with the line edits.
        form.addRow(QString(), box);
    } else {
        auto* input = new QLineEdit;
        input->setObjectName(setting_key(entry.setting));
        inputs_.emplace_back(entry.setting, input);
        form.addRow(label, input);
    }
}

void RulesTab::save()
{
    // Texts go over as typed, numbers included; nothing is checked here, so a refusal has to come
    // from save_settings().
    SettingTexts values;
    for (const auto& [setting, input] : inputs_) {
        values[setting] = input->text();
    }
    for (const auto& [setting, box] : switches_) {
        // A yes/no setting travels as text like the others: checked is "1", unchecked "0".
        values[setting] = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (attempt(this, [&] { save_settings(values); })) {
        inform(this, tr("Settings saved."), tr("Saved"));
    }
}

}  // namespace qm::gui
