#pragma once

#include <QStringView>
#include <optional>

namespace tamvolo {

// Text to a 32-bit integer by the rules the settings store reads numbers kept
// as text with: leading blanks, then an optional sign and either decimal
// digits or hexadecimal digits after "$", "0x" or "0X". The text must convert
// in full. Decimal numbers must fit a signed 32-bit integer; hexadecimal ones
// may use all 32 bits and wrap, so "$FFFFFFFF" is -1. Anything else gives no
// value, and the caller's default applies.
std::optional<int> StrToInt(QStringView text);

// The value of one hexadecimal digit, or -1 for any other character.
int HexDigitValue(QChar c);

} // namespace tamvolo
