#include "FileRoutines.h"

#include "AsciiCase.h"
#include "OwnedFd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace tamvolo {
namespace {

int SysRenameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                 unsigned flags) {
    return ::renameat2(olddirfd, oldpath, newdirfd, newpath, flags);
}

const TRenameSyscalls systemCalls{SysRenameat2, ::linkat, ::unlinkat, ::mknodat};
TRenameSyscalls currentCalls = systemCalls;

struct TSplitName {
    std::string parent; // "." when the name has no directory part
    std::string base;
};

TSplitName SplitName(const std::string& name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos)
        return {".", name};
    return {slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
}

std::string TemporarySibling(const std::string& name) {
    static std::atomic<unsigned> counter{0};
    char tag[64];
    std::snprintf(tag, sizeof tag, ".tamvolo-%ld-%u.tmp", static_cast<long>(::getpid()),
                  counter.fetch_add(1));
    const TSplitName split = SplitName(name);
    return split.parent == "." ? std::string(tag) : split.parent + "/" + tag;
}

bool SameFile(int fdA, const char* a, int fdB, const char* b) {
    struct stat sa {};
    struct stat sb {};
    return ::fstatat(fdA, a, &sa, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstatat(fdB, b, &sb, AT_SYMLINK_NOFOLLOW) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A name of our own beside `name` that nothing holds at the moment.
bool FreeTemporarySibling(int fd, const std::string& name, std::string& temp) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = TemporarySibling(name);
        struct stat st {};
        if (::fstatat(fd, temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            return true;
    }
    errno = EEXIST;
    return false;
}

enum class TDrop {
    Gone,    // the name no longer exists
    Changed, // it held another file, which keeps it (or is in leftAs)
    Failed,  // it could not be moved aside; nothing changed
};

// Takes `name` away only while it still names the same file as `other`, so a
// file that another program saved under it meanwhile stays. The name is moved
// aside in one step (a rename takes whatever is there at that instant), and
// the file moved is compared with `other`. Another program's file goes back
// under its name without replacing anything; when even that is impossible it
// stays under the temporary name, given in leftAs.
TDrop DropNameIfSame(int fd, const char* name, int otherFd, const char* other,
                     std::string* leftAs) {
    const TRenameSyscalls& sys = RenameSyscalls();
    std::string temp;
    if (!FreeTemporarySibling(fd, name, temp))
        return TDrop::Failed;
    if (sys.renameat2(fd, name, fd, temp.c_str(), 0) != 0)
        return errno == ENOENT ? TDrop::Gone : TDrop::Failed;
    const bool same = SameFile(fd, temp.c_str(), otherFd, other);
    if (same && sys.unlinkat(fd, temp.c_str(), 0) == 0)
        return TDrop::Gone;
    if (sys.linkat(fd, temp.c_str(), fd, name, 0) == 0) {
        sys.unlinkat(fd, temp.c_str(), 0);
    } else if (leftAs) {
        *leftAs = temp;
    }
    return same ? TDrop::Failed : TDrop::Changed;
}

// The link method: link() fails on an existing name, so the new name is
// never replaced. The old name is then dropped only while it still names the
// linked file, as editors and sync clients save by renaming a new copy over a
// name, and such a save must survive. Only where two names of one file show
// one inode number (bindfs, ntfs-3g), or "same file?" cannot be answered.
bool RenameThroughLink(int oldFd, const char* oldName, int newFd, const char* newName,
                       std::string* leftAs) {
    const TRenameSyscalls& sys = RenameSyscalls();
    if (sys.linkat(oldFd, oldName, newFd, newName, 0) != 0)
        return false;
    switch (DropNameIfSame(oldFd, oldName, newFd, newName, leftAs)) {
    case TDrop::Gone:
        return true;
    case TDrop::Changed:
        // The old name holds another program's save now; our file has the
        // new name: the rename happened, and both files survive.
        return true;
    case TDrop::Failed:
        break;
    }
    // The old name stays: take the new link away again, on the same terms.
    const int saved = errno;
    DropNameIfSame(newFd, newName, oldFd, oldName, leftAs);
    errno = saved;
    return false;
}

// Reserves a name by creating an empty file under it, which fails on any
// existing entry (in any letter case where the folder ignores case).
bool CreatePlaceholder(int fd, const char* name) {
    if (RenameSyscalls().mknodat(fd, name, S_IFREG | 0600, 0) == 0)
        return true;
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    return TOwnedFd(::openat(fd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)).IsOpen();
}

// Takes the placeholder away again, only while the name still holds an empty
// regular file: anything else there is another program's.
void DropPlaceholder(int fd, const char* name) {
    struct stat st {};
    if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_size == 0)
        RenameSyscalls().unlinkat(fd, name, 0);
}

// The placeholder method: the new name is reserved first, then the file is
// renamed onto our own placeholder in one step, so no file is ever under two
// names and nothing but the placeholder can be replaced; a save under the old
// name is either renamed with it or stays there. Left open: another program
// that puts a file onto the new name between the two steps loses it to the
// rename, as it would to mv.
bool RenameOntoPlaceholder(int oldFd, const char* oldName, int newFd, const char* newName) {
    if (!CreatePlaceholder(newFd, newName))
        return false;
    if (RenameSyscalls().renameat2(oldFd, oldName, newFd, newName, 0) == 0)
        return true;
    const int saved = errno;
    DropPlaceholder(newFd, newName);
    errno = saved;
    return false;
}

// Renames without ever replacing newName, by the method the folder allows.
// caps may be null: they are learnt when the no-replace rename is refused.
bool RenameNoReplace(int oldFd, const char* oldName, int newFd, const char* newName,
                     const TFolderCapabilities* caps, std::string* leftAs) {
    const TRenameSyscalls& sys = RenameSyscalls();
    TFolderCapabilities learnt;
    if (!caps || caps->NoReplaceRename) {
        if (sys.renameat2(oldFd, oldName, newFd, newName, RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL)
            return false;
        learnt = caps ? *caps : FolderCapabilitiesAt(newFd, SplitName(newName).parent);
        // The rename itself has just said it knows no RENAME_NOREPLACE.
        learnt.NoReplaceRename = false;
        caps = &learnt;
    }
    switch (RenameMethodFor(*caps)) {
    case TRenameMethod::Plain:
        return sys.renameat2(oldFd, oldName, newFd, newName, 0) == 0;
    case TRenameMethod::Placeholder:
        return RenameOntoPlaceholder(oldFd, oldName, newFd, newName);
    case TRenameMethod::Link:
        return RenameThroughLink(oldFd, oldName, newFd, newName, leftAs);
    default:
        errno = EOPNOTSUPP;
        return false;
    }
}

bool SameDirectory(int fdA, const std::string& dirA, int fdB, const std::string& dirB) {
    struct stat a {};
    struct stat b {};
    return ::fstatat(fdA, dirA.c_str(), &a, 0) == 0 && ::fstatat(fdB, dirB.c_str(), &b, 0) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A case-only rename on a file system that ignores case: the no-replace rename
// sees the file itself as the taken target. Go through a temporary name, and
// put the file back under its old name when the second step fails.
bool RenameThroughTemporary(int oldFd, const std::string& oldName, int newFd,
                            const std::string& newName, const TFolderCapabilities* caps,
                            std::string* leftAs) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temp = TemporarySibling(oldName);
        if (!RenameNoReplace(oldFd, oldName.c_str(), oldFd, temp.c_str(), caps, leftAs)) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (RenameNoReplace(oldFd, temp.c_str(), newFd, newName.c_str(), caps, leftAs))
            return true;
        const int saved = errno;
        if (!RenameNoReplace(oldFd, temp.c_str(), oldFd, oldName.c_str(), caps, nullptr) && leftAs)
            *leftAs = temp; // another file took the old name meanwhile
        errno = saved;
        return false;
    }
    return false;
}

} // namespace

TRenameSyscalls& RenameSyscalls() {
    return currentCalls;
}
const TRenameSyscalls& SystemRenameSyscalls() {
    return systemCalls;
}

bool FileExistsAt(int dirFd, const std::string& name) {
    struct stat st {};
    if (name.empty() || ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return !S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& name) {
    return FileExistsAt(AT_FDCWD, name);
}

static bool RenameFileAtWith(int oldDirFd, const std::string& oldName, int newDirFd,
                             const std::string& newName, const TFolderCapabilities* caps,
                             std::string* leftAs) {
    if (leftAs)
        leftAs->clear();
    if (oldName.empty() || newName.empty())
        return false;
    // The system reads a name up to its first NUL: a name holding one would
    // be renamed to its truncated front.
    if (oldName.find('\0') != std::string::npos || newName.find('\0') != std::string::npos) {
        errno = EINVAL;
        return false;
    }
    if (RenameNoReplace(oldDirFd, oldName.c_str(), newDirFd, newName.c_str(), caps, leftAs))
        return true;
    if (errno != EEXIST)
        return false;
    const TSplitName from = SplitName(oldName);
    const TSplitName to = SplitName(newName);
    if (!EqualIgnoringAsciiCase(from.base, to.base) ||
        !SameDirectory(oldDirFd, from.parent, newDirFd, to.parent)) {
        errno = EEXIST;
        return false;
    }
    if (from.base == to.base)
        return FileExistsAt(oldDirFd, oldName); // the very same name: nothing to do
    // Another file under the new name is plainly taken: going through a
    // temporary name would only risk leaving the file there. Where letter
    // case counts, the name that exists is another file, whatever inode
    // numbers say (FUSE gives each name its own).
    const TFolderCapabilities here = caps ? *caps : FolderCapabilitiesAt(oldDirFd, from.parent);
    if (!SameFile(oldDirFd, oldName.c_str(), newDirFd, newName.c_str()) &&
        FileExistsAt(newDirFd, newName) && here.CaseSensitive) {
        errno = EEXIST;
        return false;
    }
    return RenameThroughTemporary(oldDirFd, oldName, newDirFd, newName, caps, leftAs);
}

bool RenameFileAt(int oldDirFd, const std::string& oldName, int newDirFd,
                  const std::string& newName, std::string* leftAs) {
    return RenameFileAtWith(oldDirFd, oldName, newDirFd, newName, nullptr, leftAs);
}

bool RenameFileAt(int oldDirFd, const std::string& oldName, int newDirFd,
                  const std::string& newName, const TFolderCapabilities& caps,
                  std::string* leftAs) {
    return RenameFileAtWith(oldDirFd, oldName, newDirFd, newName, &caps, leftAs);
}

bool RenameFile(const std::string& oldName, const std::string& newName, std::string* leftAs) {
    return RenameFileAt(AT_FDCWD, oldName, AT_FDCWD, newName, leftAs);
}

bool SyncFolder(const std::string& dir) {
    const TOwnedFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.IsOpen() && ::fsync(fd.Get()) == 0;
}

} // namespace tamvolo
