#include "support/keyboard.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// The characters of a US keyboard that Shift types, beside the capital letters.
const QString SHIFTED = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");

bool takes_shift(char c)
{
    return (c >= 'A' && c <= 'Z') || SHIFTED.contains(QLatin1Char(c));
}

}  // namespace

void type_as_keyboard(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            ADD_FAILURE() << "no key of a US keyboard types U+" << std::hex << int(c.unicode());
            return;
        }
        const char key = char(c.unicode());
        // With the Shift modifier, QTest presses Shift before the key and releases it after.
        QTest::keyClick(widget, key, takes_shift(key) ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

}  // namespace qm::test
