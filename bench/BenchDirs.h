#pragma once

// Scratch directories for the benchmarks, on the file system of $TMPDIR.

#include <cstdlib>
#include <ftw.h>
#include <string>

namespace tamvolo::bench {

inline std::string MakeScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tamvolo-bench-XXXXXX";
    if (!::mkdtemp(tmpl.data()))
        std::abort();
    return tmpl;
}

inline void RemoveTree(const std::string& path) {
    ::nftw(
        path.c_str(),
        [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

} // namespace tamvolo::bench
