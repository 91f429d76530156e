#pragma once

#include <cerrno>

namespace tamvolo {

// Repeats a system call a signal interrupted (EINTR) before it did anything:
// a signal handler of ours or of a library must not look like a failure.
template <typename Call> auto RetryOnInterrupt(Call call) {
    for (;;) {
        auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}

} // namespace tamvolo
