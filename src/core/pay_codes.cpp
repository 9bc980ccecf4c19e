/*
 * Translates payroll codes to their stored texts and back, each frequency's text, label and yearly
 * periods drawn from one PERIODS entry, and pay types and run statuses going through text tables
 * of their own.
 */
#include "core/pay_codes.h"

#include "core/code_texts.h"

namespace qm {
namespace {

constexpr CodeTexts<PayType, 2> PAY_TYPE_TEXTS({"HOURLY", "MONTHLY"});
constexpr CodeTexts<RunStatus, 2> RUN_STATUS_TEXTS({"DRAFT", "FINAL"});

const FrequencyPeriods& entry_of(PayFrequency frequency)
{
    // The enum value is the index, so PERIODS must keep the enum's order; at() throws for a value
    // beyond the table.
    return PERIODS.at(static_cast<std::size_t>(frequency));
}

}  // namespace

QString frequency_text(PayFrequency frequency)
{
    return QString::fromLatin1(entry_of(frequency).text);
}

QString frequency_label(PayFrequency frequency)
{
    const QString text = frequency_text(frequency);
    return text.left(1) + text.mid(1).toLower();
}

std::optional<PayFrequency> read_frequency(QStringView text)
{
    return code_with_text<PayFrequency>(PERIODS, text);
}

int periods_a_year(PayFrequency frequency)
{
    return entry_of(frequency).periods;
}

QString pay_type_text(PayType type)
{
    return PAY_TYPE_TEXTS.text(type);
}

std::optional<PayType> read_pay_type(QStringView text)
{
    return PAY_TYPE_TEXTS.read(text);
}

QString run_status_text(RunStatus status)
{
    return RUN_STATUS_TEXTS.text(status);
}

std::optional<RunStatus> read_run_status(QStringView text)
{
    return RUN_STATUS_TEXTS.read(text);
}

}  // namespace qm
