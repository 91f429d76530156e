#include "FolderCapabilities.h"

#include "AsciiCase.h"
#include "OwnedFd.h"

#include <QCoreApplication>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <map>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>

namespace tamvolo {
namespace {

// File systems whose answers are known without a probe.
enum class TKnownKind { Native, DosLike, Unknown };

TKnownKind KindOf(unsigned long type) {
    switch (type) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x9123683E: // btrfs
    case 0x58465342: // xfs
    case 0x01021994: // tmpfs
    case 0xF2F52010: // f2fs
    case 0x52654973: // reiserfs
    case 0x3153464A: // jfs
    case 0xCA451A4E: // bcachefs
    case 0x2FC12FC1: // zfs
    case 0x794C7630: // overlayfs
        return TKnownKind::Native;
    case 0x4D44:     // vfat, msdos (kernel)
    case 0x2011BAB0: // exfat (kernel)
        return TKnownKind::DosLike;
    default:
        return TKnownKind::Unknown;
    }
}

std::string TypeName(unsigned long type, int fd) {
    switch (type) {
    case 0xEF53:
        return "ext4";
    case 0x9123683E:
        return "btrfs";
    case 0x58465342:
        return "xfs";
    case 0x01021994:
        return "tmpfs";
    case 0x4D44:
        return "vfat";
    case 0x2011BAB0:
        return "exfat";
    case 0x65735546:
        break;
    default: {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", type);
        return hex;
    }
    }
    // FUSE: the subtype is in the mount table; the device number finds it.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return "fuse";
    std::FILE* f = std::fopen("/proc/self/mountinfo", "re");
    if (!f)
        return "fuse";
    char line[4096];
    std::string found = "fuse";
    const std::string dev =
        std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    while (std::fgets(line, sizeof line, f)) {
        const std::string l(line);
        std::size_t p = l.find(' ');
        p = p == std::string::npos ? p : l.find(' ', p + 1);
        if (p == std::string::npos || l.compare(p + 1, dev.size() + 1, dev + " ") != 0)
            continue;
        const std::size_t dash = l.find(" - ");
        if (dash != std::string::npos) {
            const std::size_t end = l.find(' ', dash + 3);
            found = l.substr(dash + 3, end - dash - 3);
        }
        break;
    }
    std::fclose(f);
    return found;
}

// ext4, f2fs and tmpfs can ignore letter case in single folders.
bool FolderFoldsCase(int fd) {
    const TOwnedFd own(::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    long flags = 0;
    return own.IsOpen() && ::ioctl(own.Get(), FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & FS_CASEFOLD_FL);
}

std::string ProbeName(char which) {
    static std::atomic<unsigned> counter{0};
    char name[80];
    std::snprintf(name, sizeof name, ".tamvolo-probe-%ld-%u-%c", static_cast<long>(::getpid()),
                  counter.fetch_add(1), which);
    return name;
}

std::string Flipped(std::string name) {
    AsciiUpperInPlace(name);
    return name;
}

ino_t DirReadInode(int fd, const std::string& name) {
    TOwnedFd own(::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* dir = own.IsOpen() ? ::fdopendir(own.Get()) : nullptr;
    if (!dir)
        return 0;
    own.Release(); // closedir closes it
    ino_t found = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (name == e->d_name) {
            found = e->d_ino;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

ino_t InodeOf(int fd, const std::string& name) {
    struct stat st {};
    return ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? st.st_ino : 0;
}

// Makes an empty file of our own under a name nothing holds yet.
bool CreateOwnFile(int fd, const std::string& name) {
    return TOwnedFd(::openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600))
        .IsOpen();
}

// Whether renaming our file a onto our file b fails with "File exists"
// instead of replacing b. a is gone afterwards either way.
bool PlainRenameRefusesToReplace(int fd, const std::string& a, const std::string& b) {
    if (!CreateOwnFile(fd, a))
        return false;
    const bool refused = ::renameat(fd, a.c_str(), fd, b.c_str()) != 0 && errno == EEXIST;
    ::unlinkat(fd, a.c_str(), 0);
    return refused;
}

// What a folder that could not be probed is assumed to offer: nothing that
// needs trust. The placeholder is still tried, so that a rename there fails
// with the system's own reason (a folder we may not write, a read-only mount).
TFolderCapabilities Unknowable() {
    TFolderCapabilities caps;
    caps.NoReplaceRename = caps.HardLinks = caps.LinkedNamesShareInode = false;
    caps.InodesFollowRenames = caps.DirReadInodes = false;
    caps.Guessed = true;
    return caps;
}

// Learns the answers by trying them on files of our own, which are removed
// whatever happens. Without a file of our own nothing can be learnt: the
// least is assumed.
TFolderCapabilities Probe(int fd) {
    TFolderCapabilities caps;
    const std::string a = ProbeName('a'), b = ProbeName('b'), c = ProbeName('c');
    if (!CreateOwnFile(fd, a))
        return Unknowable();
    const ino_t before = InodeOf(fd, a);
    caps.NoReplaceRename = ::renameat2(fd, a.c_str(), fd, b.c_str(), RENAME_NOREPLACE) == 0;
    if (!caps.NoReplaceRename && ::renameat(fd, a.c_str(), fd, b.c_str()) != 0) {
        // Files can be made but not renamed at all.
        ::unlinkat(fd, a.c_str(), 0);
        caps = Unknowable();
        caps.ExclusiveCreate = false;
        caps.Guessed = false;
        return caps;
    }
    const ino_t after = InodeOf(fd, b);
    caps.InodesFollowRenames = before != 0 && before == after;
    caps.HardLinks = ::linkat(fd, b.c_str(), fd, c.c_str(), 0) == 0;
    caps.LinkedNamesShareInode = caps.HardLinks && InodeOf(fd, c) == after;
    const ino_t listed = DirReadInode(fd, b);
    caps.DirReadInodes = caps.InodesFollowRenames && listed == after;
    const ino_t flipped = InodeOf(fd, Flipped(b));
    caps.CaseSensitive = flipped == 0;
    caps.RenameNeverReplaces = !caps.NoReplaceRename && PlainRenameRefusesToReplace(fd, a, b);
    if (caps.HardLinks)
        ::unlinkat(fd, c.c_str(), 0);
    ::unlinkat(fd, b.c_str(), 0);
    return caps;
}

TFolderCapabilities Known(TKnownKind kind, int fd) {
    TFolderCapabilities caps;
    if (kind == TKnownKind::DosLike) {
        caps.HardLinks = false;
        caps.LinkedNamesShareInode = false;
        caps.CaseSensitive = false;
    } else {
        caps.CaseSensitive = !FolderFoldsCase(fd);
    }
    return caps;
}

struct TCache {
    std::mutex Lock;
    std::map<dev_t, TFolderCapabilities> ByMount;
};

TCache& Cache() {
    static TCache cache;
    return cache;
}

} // namespace

TFolderCapabilities FolderCapabilitiesAt(int dirFd, const std::string& name) {
    const TOwnedFd folder(::openat(dirFd, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const int fd = folder.Get();
    struct statfs fs {};
    struct stat st {};
    if (!folder.IsOpen() || ::fstatfs(fd, &fs) != 0 || ::fstat(fd, &st) != 0)
        return Unknowable();
    const auto type = static_cast<unsigned long>(fs.f_type);
    const TKnownKind kind = KindOf(type);
    TFolderCapabilities caps;
    if (kind != TKnownKind::Unknown) {
        // Cheap to read, and case folding is set per folder: not cached.
        caps = Known(kind, fd);
        caps.FileSystem = TypeName(type, fd);
    } else {
        TCache& cache = Cache();
        std::lock_guard<std::mutex> hold(cache.Lock);
        const auto it = cache.ByMount.find(st.st_dev);
        if (it != cache.ByMount.end()) {
            caps = it->second;
        } else {
            caps = Probe(fd);
            caps.FileSystem = TypeName(type, fd);
            // A folder we may not write tells nothing for the rest of the mount.
            if (!caps.Guessed)
                cache.ByMount.emplace(st.st_dev, caps);
        }
    }
    return caps;
}

void ForgetFolderCapabilities() {
    TCache& cache = Cache();
    std::lock_guard<std::mutex> hold(cache.Lock);
    cache.ByMount.clear();
}

TRenameMethod RenameMethodFor(const TFolderCapabilities& caps) {
    if (caps.NoReplaceRename)
        return TRenameMethod::NoReplace;
    if (caps.RenameNeverReplaces)
        return TRenameMethod::Plain;
    if (caps.ExclusiveCreate)
        return TRenameMethod::Placeholder;
    if (caps.HardLinks && caps.LinkedNamesShareInode)
        return TRenameMethod::Link;
    return TRenameMethod::Impossible;
}

std::string NoSafeRenameReason(const TFolderCapabilities& caps) {
    return QCoreApplication::translate(
               "tamvolo::FolderCapabilities",
               "the file system of this folder (%1) offers no rename that is sure not to replace "
               "a file")
        .arg(QString::fromStdString(caps.FileSystem))
        .toStdString();
}

} // namespace tamvolo
