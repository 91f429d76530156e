#include "Colors.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tamvolo {
namespace {

QPalette::ColorRole RoleOfSystemIndex(int index) {
    // The system colour indexes that have a plain counterpart among Qt's roles.
    switch (index) {
    case 4:  // menu
    case 15: // button face
        return QPalette::Button;
    case 5: // window background
        return QPalette::Base;
    case 7:  // menu text
    case 18: // button text
        return QPalette::ButtonText;
    case 13: // highlight
        return QPalette::Highlight;
    case 14: // highlighted text
        return QPalette::HighlightedText;
    case 16: // button shadow
        return QPalette::Dark;
    case 20: // button highlight
        return QPalette::Light;
    case 23: // tool tip text
        return QPalette::ToolTipText;
    case 24: // tool tip background
        return QPalette::ToolTipBase;
    default: // 8, window text, and anything without a counterpart
        return QPalette::Text;
    }
}

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

// A translucent colour is drawn over the background: the colour the eye meets.
QColor Flattened(const QColor& color, const QColor& background) {
    const double a = color.alphaF();
    if (a >= 1.0)
        return color.toRgb();
    const QColor c = color.toRgb();
    const QColor b = background.toRgb();
    return QColor::fromRgbF(float(c.redF() * a + b.redF() * (1 - a)),
                            float(c.greenF() * a + b.greenF() * (1 - a)),
                            float(c.blueF() * a + b.blueF() * (1 - a)));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& background, const QColor& text) {
    const QColor bg = Flattened(background, Qt::white);
    const QColor start = Flattened(wanted, bg);
    if (ContrastRatio(start, bg) >= MinTextContrast)
        return start;
    // Away from the background: darker on a light one, lighter on a dark one.
    const bool darken = RelativeLuminance(bg) > 0.18;
    float h = 0, s = 0, l = 0, a = 0;
    start.getHslF(&h, &s, &l, &a);
    for (int step = 1; step <= 50; ++step) {
        const float shade =
            darken ? l * float(50 - step) / 50.0f : l + (1.0f - l) * float(step) / 50.0f;
        const QColor candidate = QColor::fromHslF(h, s, shade);
        if (ContrastRatio(candidate, bg) >= MinTextContrast)
            return candidate;
    }
    return Flattened(text, bg);
}

TPreviewColors PreviewColorsFor(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // Red leans towards pink on a dark background, where a deep red sinks.
    const QColor red =
        RelativeLuminance(base) > 0.18 ? QColor(0xC0, 0x00, 0x00) : QColor(0xFF, 0x6E, 0x6E);
    return {ReadableOn(palette.color(QPalette::PlaceholderText), base, text),
            ReadableOn(red, base, text)};
}

QIcon IconWithInk(const QIcon& icon, const QColor& ink) {
    QIcon inked;
    const QRgb rgb = ink.rgb();
    for (int side : {16, 24, 32, 48}) {
        QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Dark and seen: a stroke; colours of the picture stay.
                if (qAlpha(line[x]) > 0 && qGray(line[x]) < 80 &&
                    std::abs(qRed(line[x]) - qBlue(line[x])) < 48)
                    line[x] = qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), qAlpha(line[x]));
            }
        }
        inked.addPixmap(QPixmap::fromImage(image));
    }
    return inked;
}

QColor ColorToQColor(TColor color) {
    if (IsSystemColor(color))
        return QGuiApplication::palette().color(RoleOfSystemIndex(color & 0xFF));
    const auto v = static_cast<std::uint32_t>(color);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TColor QColorToColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return static_cast<TColor>(unsigned(rgb.red()) | unsigned(rgb.green()) << 8 |
                               unsigned(rgb.blue()) << 16);
}

} // namespace tamvolo
