#pragma once

#include <QColor>
#include <cstdint>

class QIcon;
class QPalette;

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

// The contrast of two colours as the web's accessibility guidelines measure
// it: from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// What text needs on its background to be read by everyone (WCAG AA).
constexpr double MinTextContrast = 4.5;

// The wanted colour when it reads on the background; otherwise the same hue
// made lighter or darker (away from the background) until it does, and the
// palette's text colour when no shade of the hue reads.
QColor ReadableOn(const QColor& wanted, const QColor& background, const QColor& text);

// The colours the file list's preview draws with, derived from its palette
// and each readable on the list's background.
struct TPreviewColors {
    QColor NewName; // quieter than the names, as a placeholder is
    QColor Failure; // a red
};
TPreviewColors PreviewColorsFor(const QPalette& palette);

// The picture with its dark strokes (its ink) drawn in the given colour and
// everything else as it was: a black letter turns white on a black button.
QIcon IconWithInk(const QIcon& icon, const QColor& ink);

} // namespace tamvolo
