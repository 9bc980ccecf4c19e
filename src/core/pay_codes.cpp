#include "core/pay_codes.h"

namespace qm {
namespace {

// The stored texts of a code's values, in the order of its enum, as PERIODS is.
template <typename Code>
struct CodeTexts {
    std::array<const char*, 2> texts;
};

constexpr CodeTexts<PayType> PAY_TYPE_TEXTS{{"HOURLY", "MONTHLY"}};
constexpr CodeTexts<RunStatus> RUN_STATUS_TEXTS{{"DRAFT", "FINAL"}};

template <typename Code>
QString text_of(const CodeTexts<Code>& codes, Code code)
{
    return QString::fromLatin1(codes.texts.at(static_cast<std::size_t>(code)));
}

template <typename Code>
std::optional<Code> code_of(const CodeTexts<Code>& codes, QStringView text)
{
    for (std::size_t i = 0; i < codes.texts.size(); ++i) {
        if (text == QLatin1StringView(codes.texts[i])) {
            return static_cast<Code>(i);
        }
    }
    return std::nullopt;
}

const FrequencyPeriods& entry_of(PayFrequency frequency)
{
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
    for (const FrequencyPeriods& entry : PERIODS) {
        if (text == QLatin1StringView(entry.text)) {
            return entry.frequency;
        }
    }
    return std::nullopt;
}

int periods_a_year(PayFrequency frequency)
{
    return entry_of(frequency).periods;
}

QString pay_type_text(PayType type)
{
    return text_of(PAY_TYPE_TEXTS, type);
}

std::optional<PayType> read_pay_type(QStringView text)
{
    return code_of(PAY_TYPE_TEXTS, text);
}

QString run_status_text(RunStatus status)
{
    return text_of(RUN_STATUS_TEXTS, status);
}

std::optional<RunStatus> read_run_status(QStringView text)
{
    return code_of(RUN_STATUS_TEXTS, text);
}

}  // namespace qm
