/*
 * Parses settings text into an int by walking one index over blanks, sign, radix prefix and
 * digits, failing on anything left over; HexDigitValue serves both radixes.
 */
#include "StrToInt.h"

#include <cstdint>

namespace tamvolo {

std::optional<int> StrToInt(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Nothing after the prefix gives no value: "", "-", "$" and "0x" all fail.
    if (i == n)
        return std::nullopt;

    std::uint64_t value = 0;
    // A negative decimal may reach 2^31, so "-2147483648" passes; checked after each digit, value
    // stays far below uint64 overflow.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    for (; i < n; ++i) {
        const int d = HexDigitValue(text[i]);
        if (d < 0 || (!hex && d > 9))
            return std::nullopt;
        value = value * (hex ? 16 : 10) + std::uint64_t(d);
        if (value > limit)
            return std::nullopt;
    }
    // Two's complement wrap: hexadecimal text may name the top bit directly.
    std::uint32_t bits = std::uint32_t(value);
    // Negation is mod 2^32: "-$1" gives 0xFFFFFFFF, which is -1.
    if (negative)
        bits = 0u - bits;
    return std::int32_t(bits);
}

int HexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace tamvolo
