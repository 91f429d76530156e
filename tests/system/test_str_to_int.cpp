/*
 * Checks StrToInt against a table of texts, each paired with the int it must give or nullopt where
 * it must refuse; the loop turns each text into a QString and compares the results.
 */
#include "StrToInt.h"

#include <QString>
#include <gtest/gtest.h>

namespace tamvolo {
namespace {

struct TCase {
    const char16_t* Text;
    // Empty where the text must be refused.
    std::optional<int> Expected;
};

TEST(StrToInt, ConvertsOrRefusesLikeThePlatform) {
    // Spaces may lead but not trail, and a tab is refused; $ or 0x marks hex, which takes up to 32
    // bits and wraps, so $FFFFFFFF gives -1. The lowest int is written -2147483647 - 1 because
    // 2147483648 on its own is not an int.
    const TCase cases[] = {
        {u"0", 0},
        {u"120", 120},
        {u" 120", 120},
        {u"   -7", -7},
        {u"+42", 42},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"2147483648", std::nullopt},
        {u"-2147483649", std::nullopt},
        {u"99999999999999999999", std::nullopt},
        {u"$1F", 31},
        {u"0x1f", 31},
        {u"0X1F", 31},
        {u"-$10", -16},
        {u" +0x10", 16},
        {u"$FFFFFFFF", -1},
        {u"$80000000", -2147483647 - 1},
        {u"$100000000", std::nullopt},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"-", std::nullopt},
        {u"$", std::nullopt},
        {u"0x", std::nullopt},
        {u"12abc", std::nullopt},
        {u"120 ", std::nullopt},
        {u"1 2", std::nullopt},
        {u"true", std::nullopt},
        {u"yes", std::nullopt},
        {u"\t5", std::nullopt},
        {u"- 5", std::nullopt},
        {u"1F", std::nullopt},
        {u"$1G", std::nullopt},
        {u"1.5", std::nullopt},
        {u"\uFF11", std::nullopt}, // a full-width digit is no digit here
    };
    for (const TCase& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        // The quotes show any leading or trailing spaces in a failing text.
        EXPECT_EQ(StrToInt(text), c.Expected) << '"' << text.toStdString() << '"';
    }
}

} // namespace
} // namespace tamvolo
