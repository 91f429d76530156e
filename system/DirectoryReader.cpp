#include "DirectoryReader.h"

#include "ChangeDirectory.h"
#include "Exception.h"
#include "FileListing.h"
#include "FileRoutines.h"
#include "NameCollation.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>

namespace tamvolo {
namespace {

class TDirHandle {
public:
    explicit TDirHandle(const std::string& path) : Dir(::opendir(path.c_str())) {
        if (!Dir)
            throw Exception(ChangeDirectoryErrorText(errno));
    }
    ~TDirHandle() { ::closedir(Dir); }
    TDirHandle(const TDirHandle&) = delete;
    TDirHandle& operator=(const TDirHandle&) = delete;
    DIR* get() const { return Dir; }

private:
    DIR* Dir;
};

enum class TKind { File, Directory, Other };

// A link is listed as its target's kind; a dangling one is still a name the
// user may rename.
TKind KindOfLinkTarget(int dirFd, const char* name) {
    struct stat st {};
    if (::fstatat(dirFd, name, &st, 0) != 0)
        return TKind::File;
    return S_ISDIR(st.st_mode) ? TKind::Directory : TKind::File;
}

// Classifies by d_type and only asks stat for links and file systems that
// leave the type unknown, which keeps a read of 100,000 names cheap.
TKind KindOf(int dirFd, const dirent* e) {
    switch (e->d_type) {
    case DT_REG:
        return TKind::File;
    case DT_DIR:
        return TKind::Directory;
    case DT_LNK:
        return KindOfLinkTarget(dirFd, e->d_name);
    case DT_UNKNOWN:
        break;
    default:
        return TKind::Other; // sockets, pipes, device nodes
    }
    struct stat st {};
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return TKind::Other;
    if (S_ISREG(st.st_mode))
        return TKind::File;
    if (S_ISDIR(st.st_mode))
        return TKind::Directory;
    return S_ISLNK(st.st_mode) ? KindOfLinkTarget(dirFd, e->d_name) : TKind::Other;
}

template <typename Keep>
std::vector<std::string> ReadNames(const std::string& directory, TKind wanted, Keep keep) {
    TDirHandle dir(directory);
    const int fd = ::dirfd(dir.get());
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* e = ::readdir(dir.get())) {
        if (e->d_name[0] != '.' && keep(e->d_name) && KindOf(fd, e) == wanted)
            names.emplace_back(e->d_name);
        errno = 0;
    }
    if (errno != 0)
        throw Exception(ChangeDirectoryErrorText(errno));
    return names;
}

} // namespace

bool IsListedSubdirectory(const std::string& directory, const std::string& name) {
    if (name.empty() || name[0] == '.')
        return false;
    // stat, not lstat: a link to a folder is listed as a folder, as a read lists it.
    struct stat st {};
    return ::stat((directory + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEntryLook LookAtEntry(const std::string& directory, const std::string& name) {
    TEntryLook look;
    const std::string path = directory + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return look;
    look.Entry = TFolderEntry{name, st.st_ino, S_ISDIR(st.st_mode)};
    if (name.empty() || name[0] == '.')
        return look;
    if (S_ISREG(st.st_mode)) {
        look.ListedKind = true;
    } else if (S_ISLNK(st.st_mode)) {
        // As a read lists it: a link to anything but a folder, dangling ones too.
        struct stat target {};
        look.ListedKind = ::stat(path.c_str(), &target) != 0 || !S_ISDIR(target.st_mode);
    }
    return look;
}

std::vector<TDirEntry> MakeSortedEntries(std::vector<std::string> names,
                                         std::vector<std::uint64_t> inodes) {
    std::vector<std::uint32_t> order(names.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    SortByDisplayOrder(order, [&names](std::uint32_t i) { return std::string_view(names[i]); });
    std::vector<TDirEntry> sorted;
    sorted.reserve(order.size());
    for (const std::uint32_t i : order) {
        TDirEntry& e = sorted.emplace_back();
        e.text = DisplayFileName(names[i]);
        e.name = std::move(names[i]);
        e.inode = i < inodes.size() ? inodes[i] : 0;
    }
    return sorted;
}

std::vector<TDirEntry> ReadFileEntries(const std::string& directory, const std::string& mask,
                                       std::vector<TFolderEntry>* folder) {
    const std::shared_ptr<const TFolderSnapshot> read = ReadFolder(directory);
    if (folder) {
        folder->clear();
        for (std::size_t pos = 0; pos < read->Size(); ++pos)
            folder->push_back(
                {std::string(read->Names[pos]), ino_t(read->Inodes[pos]), read->IsDirectory(pos)});
    }
    const std::shared_ptr<const TFileListing> listing = ListFiles(read, mask);
    std::vector<TDirEntry> entries;
    entries.reserve(listing->Count());
    for (std::size_t row = 0; row < listing->Count(); ++row)
        entries.push_back({std::string(listing->Name(row)), DisplayFileName(listing->Name(row)),
                           listing->Inode(row)});
    return entries;
}

std::vector<std::string> ReadSubdirectoryNames(const std::string& directory) {
    return ReadNames(directory, TKind::Directory, [](const char*) { return true; });
}

} // namespace tamvolo
