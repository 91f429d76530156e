#include "FolderSnapshot.h"

#include "ChangeDirectory.h"
#include "Exception.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvolo {
namespace {

bool IsDirectoryEntry(int dirFd, const dirent* e) {
    if (e->d_type != DT_UNKNOWN)
        return e->d_type == DT_DIR;
    struct stat st {};
    return ::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::vector<TFolderEntry> ReadFolderSnapshot(int dirFd) {
    // fdopendir takes the descriptor over, so it reads through a copy.
    const int own = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!dir) {
        const int err = errno;
        if (own >= 0)
            ::close(own);
        throw Exception(ChangeDirectoryErrorText(err));
    }
    std::vector<TFolderEntry> entries;
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        if (!(n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))))
            entries.push_back({n, e->d_ino, IsDirectoryEntry(own, e)});
        errno = 0;
    }
    const int err = errno;
    ::closedir(dir);
    if (err != 0)
        throw Exception(ChangeDirectoryErrorText(err));
    return entries;
}

std::vector<TFolderEntry> ReadFolderSnapshot(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw Exception(ChangeDirectoryErrorText(errno));
    try {
        std::vector<TFolderEntry> entries = ReadFolderSnapshot(fd);
        ::close(fd);
        return entries;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

namespace {

TEntryKind KindOfLinkTarget(int dirFd, const char* name) {
    struct stat st {};
    if (::fstatat(dirFd, name, &st, 0) != 0)
        return TEntryKind::File; // dangling: still a name the user may rename
    return S_ISDIR(st.st_mode) ? TEntryKind::LinkToDirectory : TEntryKind::File;
}

// Classifies by d_type and only asks stat for links and file systems that
// leave the type unknown, which keeps a read of a million names cheap.
TEntryKind KindOf(int dirFd, const dirent* e) {
    switch (e->d_type) {
    case DT_REG:
        return TEntryKind::File;
    case DT_DIR:
        return TEntryKind::Directory;
    case DT_LNK:
        return KindOfLinkTarget(dirFd, e->d_name);
    case DT_UNKNOWN:
        break;
    default:
        return TEntryKind::Other;
    }
    struct stat st {};
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return TEntryKind::Other;
    if (S_ISREG(st.st_mode))
        return TEntryKind::File;
    if (S_ISDIR(st.st_mode))
        return TEntryKind::Directory;
    return S_ISLNK(st.st_mode) ? KindOfLinkTarget(dirFd, e->d_name) : TEntryKind::Other;
}

} // namespace

std::shared_ptr<const TFolderSnapshot> ReadFolder(const std::string& directory) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        throw Exception(ChangeDirectoryErrorText(errno));
    auto snapshot = std::make_shared<TFolderSnapshot>();
    const int fd = ::dirfd(dir);
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        if (!(n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))) {
            snapshot->Add(n, e->d_ino, KindOf(fd, e));
        }
        errno = 0;
    }
    const int err = errno;
    ::closedir(dir);
    if (err != 0)
        throw Exception(ChangeDirectoryErrorText(err));
    snapshot->Names.ShrinkToFit();
    snapshot->Inodes.shrink_to_fit();
    snapshot->Kinds.shrink_to_fit();
    return snapshot;
}

TDiskPathLookup::TDiskPathLookup(const std::string& directory)
    : Fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

TDiskPathLookup::~TDiskPathLookup() {
    if (Fd >= 0)
        ::close(Fd);
}

std::optional<TFolderId> TDiskPathLookup::FolderAt(const std::string& path) const {
    struct stat st {};
    if (Fd < 0 || ::fstatat(Fd, path.c_str(), &st, 0) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return TFolderId{st.st_dev, st.st_ino};
}

bool TDiskPathLookup::EntryAt(const std::string& path) const {
    struct stat st {};
    return Fd >= 0 && ::fstatat(Fd, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool TDiskPathLookup::FolderWritable(const std::string& path) const {
    return Fd >= 0 && ::faccessat(Fd, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

const TFolderCapabilities& TDiskPathLookup::Capabilities() const {
    if (!Caps)
        Caps = Fd >= 0 ? FolderCapabilitiesAt(Fd) : TFolderCapabilities{};
    return *Caps;
}

bool TDiskPathLookup::FolderIgnoresCase() const {
    return !Capabilities().CaseSensitive;
}

std::string TDiskPathLookup::RenameImpossibleReason() const {
    if (RenameMethodFor(Capabilities()) != TRenameMethod::Impossible)
        return {};
    return NoSafeRenameReason(Capabilities());
}

TPathLookup::TProtection TDiskPathLookup::FileProtection(const std::string& name) const {
    if (!StickyForUs) {
        // Root (or the folder's owner) may rename any file of a sticky folder.
        struct stat st {};
        StickyForUs = Fd >= 0 && ::fstat(Fd, &st) == 0 && (st.st_mode & S_ISVTX) &&
                      ::geteuid() != 0 && ::geteuid() != st.st_uid;
    }
    struct statx stx {};
    if (Fd < 0 || ::statx(Fd, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_UID, &stx) != 0)
        return TProtection::None;
    if (stx.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND))
        return TProtection::Immutable;
    if (*StickyForUs && stx.stx_uid != ::geteuid())
        return TProtection::Sticky;
    return TProtection::None;
}

} // namespace tamvolo
