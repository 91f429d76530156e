/*
 * Runs the work through std::async and, past a 30 ms grace, spins a local event loop that polls
 * the future every 5 ms, calling tick between polls.
 */
#include "OffGuiThread.h"

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <future>

namespace tamvolo {

void RunOffGuiThread(const std::function<void()>& work, bool mayRunEvents,
                     const std::function<void()>& tick) {
    std::future<void> done = std::async(std::launch::async, work);
    using namespace std::chrono_literals;
    if (mayRunEvents && done.wait_for(30ms) != std::future_status::ready) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done.wait_for(0ms) == std::future_status::ready)
                loop.quit();
            else if (tick)
                tick();
        });
        poll.start(5);
        // Input events are held back here, so a click cannot act on the window while the work
        // still runs.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    done.get(); // throws what the work threw
}

} // namespace tamvolo
