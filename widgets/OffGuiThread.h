#pragma once

#include <functional>

namespace tamvolo {

// Runs work, which touches no widget, on a worker thread and returns when it
// is done, rethrowing what it threw. A run longer than a frame or two keeps
// the event loop going meanwhile (painting, timers; input waits until the
// work is done) and calls tick now and then, so that a folder of a million
// files never freezes the window; a short one is simply waited for. With
// mayRunEvents false it is waited for without running events: events run in
// the middle of showing a window's children could change the children being
// walked.
void RunOffGuiThread(const std::function<void()>& work, bool mayRunEvents = true,
                     const std::function<void()>& tick = {});

} // namespace tamvolo
