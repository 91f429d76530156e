#include "Screen.h"

#include <QApplication>
#include <QCursor>

namespace tamvolo {
namespace {
int Depth = 0;
} // namespace

// Qt keeps a stack of override cursors: each scope pushes one and takes it off.
TBusyCursor::TBusyCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++Depth;
}

TBusyCursor::~TBusyCursor() {
    --Depth;
    QApplication::restoreOverrideCursor();
}

bool TBusyCursor::Shown() {
    return Depth > 0;
}

} // namespace tamvolo
