#pragma once

#include <QList>
#include <QRect>

namespace tamvolo {

// How much of the title bar must lie on one screen for the user to take hold
// of it: its full height and this much of its width (or all of it when the
// window is narrower). A window whose frame is not known yet, or that has
// none, is taken to have a title bar of the least height.
constexpr int TitleGrabWidth = 100;
constexpr int MinTitleHeight = 20;

// Outer bounds made safe to apply. The size never exceeds the available area
// of the screen the bounds land on (the one they overlap most, else the
// nearest), so a stored size cannot ask for a window no screen can hold; the
// minimum size still wins over a smaller screen. The position is kept as it
// is while the title bar (titleHeight tall) is reachable on some screen,
// partly off-screen windows included; otherwise the window makes the smallest
// move that brings it back.
QRect FitOuterBounds(QRect outer, const QList<QRect>& areas, QSize minimum, int titleHeight);

} // namespace tamvolo
