#pragma once

// The kernel's figures of this process's memory, for the benchmarks' counters.

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tamvolo::bench {

// A figure of /proc/self/status, in KiB.
inline long StatusKib(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long kib = 0;
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, std::strlen(field)) == 0)
            kib = std::atol(line + std::strlen(field) + 1);
    if (f)
        std::fclose(f);
    return kib;
}

// Sets the resident peak (VmHWM) back to the resident size now.
inline void ResetResidentPeak() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

} // namespace tamvolo::bench
