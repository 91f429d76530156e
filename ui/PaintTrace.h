#pragma once

class QWidget;

namespace tamvolo {

// For measuring the window from outside (bench/window_at_scale.py): when the
// environment names a file in TAMVOLO_PAINT_TRACE, each finished paint of
// the file list's rows and each key the window receives is written there
// with the time of CLOCK_MONOTONIC, the clock the measuring script reads.
// Pixels alone cannot tell when rows first appear: the focused field's
// blinking cursor keeps the window changing. Without the variable nothing is
// installed.
void InstallPaintTraceFromEnvironment(QWidget* mainWindow);

} // namespace tamvolo
