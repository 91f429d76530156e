#pragma once

// The one application object the widget benchmarks need, made at the first
// call; offscreen unless the environment chooses a platform.

#include <QApplication>
#include <cstdlib>

namespace tamvolo::bench {

inline void EnsureApplication() {
    if (QApplication::instance())
        return;
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "tamvolo_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

} // namespace tamvolo::bench
