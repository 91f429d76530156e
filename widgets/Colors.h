#pragma once

#include <QColor>
#include <cstdint>

namespace tamvolo {

// The stored colour value: red + 256 * green + 65536 * blue for a chosen
// colour; a system colour is 0xFF000000 + its index and reads as negative.
using TColor = std::int32_t;

constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(0xFF000000u | unsigned(index));
}
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clBtnFace = SystemColor(15);

constexpr bool IsSystemColor(TColor c) {
    return (static_cast<std::uint32_t>(c) >> 24) == 0xFF;
}

// A system colour maps to the matching role of the application's palette.
QColor ColorToQColor(TColor color);
TColor QColorToColor(const QColor& color);

} // namespace tamvolo
