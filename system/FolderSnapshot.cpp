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

struct TCloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using TDirStream = std::unique_ptr<DIR, TCloseDir>;

// Hands every entry of an open directory but "." and ".." to add, with the
// directory's descriptor for a stat, and throws the reason a read broke off.
template <typename Add> void ReadEntries(TDirStream dir, Add add) {
    const int fd = ::dirfd(dir.get());
    errno = 0;
    while (const dirent* e = ::readdir(dir.get())) {
        const char* n = e->d_name;
        if (!(n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))))
            add(fd, e);
        errno = 0;
    }
    if (errno != 0)
        throw Exception(ChangeDirectoryErrorText(errno));
}

bool IsDirectoryEntry(int dirFd, const dirent* e) {
    if (e->d_type != DT_UNKNOWN)
        return e->d_type == DT_DIR;
    struct stat st {};
    return ::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::vector<TFolderEntry> ReadFolderSnapshot(int dirFd) {
    // fdopendir takes the descriptor over, so it reads through a copy.
    TOwnedFd own(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    TDirStream dir(own.IsOpen() ? ::fdopendir(own.Get()) : nullptr);
    if (!dir)
        throw Exception(ChangeDirectoryErrorText(own.IsOpen() ? errno : own.OpenError()));
    own.Release(); // the stream closes it
    std::vector<TFolderEntry> entries;
    ReadEntries(std::move(dir), [&](int fd, const dirent* e) {
        entries.push_back({e->d_name, e->d_ino, IsDirectoryEntry(fd, e)});
    });
    return entries;
}

std::vector<TFolderEntry> ReadFolderSnapshot(const std::string& directory) {
    const TOwnedFd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.IsOpen())
        throw Exception(ChangeDirectoryErrorText(dir.OpenError()));
    return ReadFolderSnapshot(dir.Get());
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

std::shared_ptr<TFolderSnapshot> TFolderSnapshot::CopyWithRoom(const TFolderSnapshot& from,
                                                               std::size_t moreNames,
                                                               std::size_t moreBytes) {
    auto copy = std::make_shared<TFolderSnapshot>();
    copy->Names = TNameArena::CopyWithRoom(from.Names, moreNames, moreBytes);
    copy->Inodes.reserve(from.Inodes.size() + moreNames);
    copy->Inodes.assign(from.Inodes.begin(), from.Inodes.end());
    copy->Kinds.reserve(from.Kinds.size() + moreNames);
    copy->Kinds.assign(from.Kinds.begin(), from.Kinds.end());
    return copy;
}

namespace {

// Room for the entries of an earlier read and a quarter more (entries added
// since, names made longer): left unused, it is fitted away only when more
// than a third of it is (TNameArena::FitIfLoose).
void ReserveLike(TFolderSnapshot& snapshot, const TFolderSnapshot& before) {
    const std::size_t names = before.Size() + before.Size() / 4;
    snapshot.Names.Reserve(names, before.Names.Bytes() + before.Names.Bytes() / 4);
    snapshot.Inodes.reserve(names);
    snapshot.Kinds.reserve(names);
}

} // namespace

std::shared_ptr<const TFolderSnapshot> ReadFolder(const std::string& directory,
                                                  const TFolderSnapshot* before) {
    TDirStream dir(::opendir(directory.c_str()));
    if (!dir)
        throw Exception(ChangeDirectoryErrorText(errno));
    auto snapshot = std::make_shared<TFolderSnapshot>();
    if (before)
        ReserveLike(*snapshot, *before);
    ReadEntries(std::move(dir), [&](int fd, const dirent* e) {
        snapshot->Add(e->d_name, e->d_ino, KindOf(fd, e));
    });
    snapshot->Names.FitIfLoose();
    FitIfLoose(snapshot->Inodes);
    FitIfLoose(snapshot->Kinds);
    return snapshot;
}

std::vector<std::string> ReadSubfolderNames(const std::string& directory) {
    TDirStream dir(::opendir(directory.c_str()));
    if (!dir)
        throw Exception(ChangeDirectoryErrorText(errno));
    std::vector<std::string> names;
    // Only the subfolders are kept: a folder of a million files costs one
    // pass over its entries and no memory for their names.
    ReadEntries(std::move(dir), [&](int fd, const dirent* e) {
        if (e->d_name[0] == '.')
            return;
        const TEntryKind kind = KindOf(fd, e);
        if (kind == TEntryKind::Directory || kind == TEntryKind::LinkToDirectory)
            names.emplace_back(e->d_name);
    });
    return names;
}

TDiskPathLookup::TDiskPathLookup(const std::string& directory)
    : Dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

std::optional<TFolderId> TDiskPathLookup::FolderAt(const std::string& path) const {
    struct stat st {};
    if (!Dir.IsOpen() || ::fstatat(Dir.Get(), path.c_str(), &st, 0) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return TFolderId{st.st_dev, st.st_ino};
}

bool TDiskPathLookup::EntryAt(const std::string& path) const {
    struct stat st {};
    return Dir.IsOpen() && ::fstatat(Dir.Get(), path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool TDiskPathLookup::FolderWritable(const std::string& path) const {
    return Dir.IsOpen() && ::faccessat(Dir.Get(), path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

const TFolderCapabilities& TDiskPathLookup::Capabilities() const {
    if (!Caps)
        Caps = Dir.IsOpen() ? FolderCapabilitiesAt(Dir.Get()) : TFolderCapabilities{};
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
        StickyForUs = Dir.IsOpen() && ::fstat(Dir.Get(), &st) == 0 && (st.st_mode & S_ISVTX) &&
                      ::geteuid() != 0 && ::geteuid() != st.st_uid;
    }
    if (!MarksFiles) {
        struct statx here {};
        MarksFiles = !Dir.IsOpen() || ::statx(Dir.Get(), "", AT_EMPTY_PATH, 0, &here) != 0 ||
                     (here.stx_attributes_mask & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND));
    }
    if (!*MarksFiles && !*StickyForUs)
        return TProtection::None;
    struct statx stx {};
    if (!Dir.IsOpen() ||
        ::statx(Dir.Get(), name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_UID, &stx) != 0)
        return TProtection::None;
    if (stx.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND))
        return TProtection::Immutable;
    if (*StickyForUs && stx.stx_uid != ::geteuid())
        return TProtection::Sticky;
    return TProtection::None;
}

} // namespace tamvolo
