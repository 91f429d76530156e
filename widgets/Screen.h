#pragma once

#include <cstdint>

namespace tamvolo {

using TCursor = std::int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crHourGlass = -11;

// The cursor shown over the whole application; crDefault lets every widget
// show its own.
TCursor ScreenCursor();
void SetScreenCursor(TCursor cursor);

} // namespace tamvolo
