#include "Colors.h"

#include <QGuiApplication>
#include <QPalette>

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

} // namespace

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
