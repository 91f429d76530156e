#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace tamvolo::test {

// renameat2 as on a file system that ignores letter case, as vfat does: a
// target that spells another name in other case counts as taken.
inline int CaseBlindRename(int ofd, const char* op, int nfd, const char* np, unsigned flags) {
    if (::strcasecmp(op, np) == 0 && std::strcmp(op, np) != 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat2(ofd, op, nfd, np, flags);
}

} // namespace tamvolo::test
