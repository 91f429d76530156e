#include "WindowPlacement.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tamvolo {
namespace {

qint64 OverlapArea(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// The square of the distance between a point and the nearest point of an area.
qint64 DistanceToArea(QPoint p, const QRect& area) {
    const qint64 dx = p.x() - std::clamp(p.x(), area.left(), area.right());
    const qint64 dy = p.y() - std::clamp(p.y(), area.top(), area.bottom());
    return dx * dx + dy * dy;
}

QRect LandingArea(const QRect& outer, const QList<QRect>& areas) {
    const auto most =
        std::max_element(areas.begin(), areas.end(), [&](const QRect& a, const QRect& b) {
            return OverlapArea(outer, a) < OverlapArea(outer, b);
        });
    if (OverlapArea(outer, *most) > 0)
        return *most;
    return *std::min_element(areas.begin(), areas.end(), [&](const QRect& a, const QRect& b) {
        return DistanceToArea(outer.topLeft(), a) < DistanceToArea(outer.topLeft(), b);
    });
}

// The title bar's left and top edges that keep it reachable on one area: the
// range each may take, with the bounds in 64 bits, as stored edges can be
// anywhere in the 32-bit range.
struct TRange {
    qint64 Low, High;
    qint64 Nearest(qint64 v) const { return std::clamp(v, Low, std::max(Low, High)); }
};

} // namespace

QRect FitOuterBounds(QRect outer, const QList<QRect>& areas, QSize minimum, int titleHeight) {
    if (areas.isEmpty())
        return outer;
    const QRect landing = LandingArea(outer, areas);
    outer.setWidth(std::max(std::min(outer.width(), landing.width()), minimum.width()));
    outer.setHeight(std::max(std::min(outer.height(), landing.height()), minimum.height()));

    const qint64 grab = std::min(TitleGrabWidth, outer.width());
    const qint64 title = std::max(titleHeight, MinTitleHeight);
    qint64 bestX = outer.x(), bestY = outer.y();
    qint64 bestMove = std::numeric_limits<qint64>::max();
    for (const QRect& area : areas) {
        const qint64 right = qint64(area.x()) + area.width();
        const qint64 bottom = qint64(area.y()) + area.height();
        const TRange xs{area.x() + grab - outer.width(), right - grab};
        const TRange ys{area.y(), bottom - title};
        const qint64 x = xs.Nearest(outer.x());
        const qint64 y = ys.Nearest(outer.y());
        const qint64 move = std::abs(x - outer.x()) + std::abs(y - outer.y());
        if (move < bestMove) {
            bestMove = move;
            bestX = x;
            bestY = y;
        }
    }
    outer.moveTo(int(bestX), int(bestY));
    return outer;
}

} // namespace tamvolo
