#include "Screen.h"

#include <QApplication>
#include <QCursor>

namespace tamvolo {
namespace {
TCursor current = crDefault;

Qt::CursorShape ShapeOf(TCursor cursor) {
    switch (cursor) {
    case crHourGlass:
        return Qt::WaitCursor;
    case -2: // arrow
        return Qt::ArrowCursor;
    case -4: // I-beam
        return Qt::IBeamCursor;
    case -19: // app start
        return Qt::BusyCursor;
    default:
        return Qt::ArrowCursor;
    }
}
} // namespace

TCursor ScreenCursor() {
    return current;
}

void SetScreenCursor(TCursor cursor) {
    if (cursor == current)
        return;
    if (current != crDefault)
        QApplication::restoreOverrideCursor();
    current = cursor;
    if (cursor != crDefault)
        QApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
}

} // namespace tamvolo
