#include "DirectoryReader.h"

#include "ChangeDirectory.h"
#include "Exception.h"
#include "FileMask.h"
#include "FileRoutines.h"
#include "NaturalOrder.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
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

bool IsDotOrDotDot(const char* n) {
    return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
}

bool IsRealDirectory(int dirFd, const dirent* e) {
    if (e->d_type != DT_UNKNOWN)
        return e->d_type == DT_DIR;
    struct stat st {};
    return ::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

template <typename Keep>
std::vector<std::string> ReadNames(const std::string& directory, TKind wanted, Keep keep,
                                   std::vector<TFolderEntry>* folder = nullptr,
                                   std::vector<std::uint64_t>* inodes = nullptr) {
    TDirHandle dir(directory);
    const int fd = ::dirfd(dir.get());
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* e = ::readdir(dir.get())) {
        if (folder && !IsDotOrDotDot(e->d_name))
            folder->push_back({e->d_name, e->d_ino, IsRealDirectory(fd, e)});
        if (e->d_name[0] != '.' && keep(e->d_name) && KindOf(fd, e) == wanted) {
            names.emplace_back(e->d_name);
            if (inodes)
                inodes->push_back(e->d_ino);
        }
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

namespace {

// The list's order: the locale's, letter case ignored, numbers compared as
// numbers as file managers list them (file9 before file10).
QCollator ListCollator(const QLocale& locale) {
    QCollator collator{locale};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

// The C locale's collator compares code points and ignores neither case nor
// numbers: there the texts are folded and ordered by NaturalSortKey.
bool IsPlainLocale(const QLocale& locale) {
    return locale.language() == QLocale::C;
}

} // namespace

TEntryOrder::TEntryOrder() : Collator(ListCollator(QLocale())), Plain(IsPlainLocale(QLocale())) {}

bool TEntryOrder::operator()(const TDirEntry& a, const TDirEntry& b) const {
    const int c = Plain ? NaturalCompare(a.text.toCaseFolded(), b.text.toCaseFolded())
                        : Collator.compare(a.text, b.text);
    if (c != 0)
        return c < 0;
    return a.name < b.name;
}

std::vector<TDirEntry> MakeSortedEntries(std::vector<std::string> names,
                                         std::vector<std::uint64_t> inodes) {
    const QLocale locale;
    const QCollator collator = ListCollator(locale);
    const bool plain = IsPlainLocale(locale);

    const std::size_t n = names.size();
    std::vector<TDirEntry> entries(n);
    // Keys are built once per name; comparing them is far cheaper than a
    // locale-aware comparison of the texts at every step of the sort.
    std::vector<QCollatorSortKey> keys;
    std::vector<std::string> plainKeys;
    if (plain)
        plainKeys.reserve(n);
    else
        keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        entries[i].text = DisplayFileName(names[i]);
        entries[i].name = std::move(names[i]);
        if (i < inodes.size())
            entries[i].inode = inodes[i];
        if (plain)
            plainKeys.push_back(NaturalSortKey(entries[i].text.toCaseFolded()));
        else
            keys.push_back(collator.sortKey(entries[i].text));
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int c = plain ? plainKeys[a].compare(plainKeys[b]) : keys[a].compare(keys[b]);
        if (c != 0)
            return c < 0;
        return entries[a].name < entries[b].name;
    });
    std::vector<TDirEntry> sorted;
    sorted.reserve(n);
    for (std::size_t i : order)
        sorted.push_back(std::move(entries[i]));
    return sorted;
}

std::vector<TDirEntry> ReadFileEntries(const std::string& directory, const std::string& mask,
                                       std::vector<TFolderEntry>* folder) {
    const std::vector<std::string> patterns = SplitMask(mask);
    if (folder)
        folder->clear();
    // The inodes go with the names to the batch, which journals them. A name
    // is read once, so one that two patterns match is listed (and renamed)
    // once.
    std::vector<std::uint64_t> inodes;
    std::vector<std::string> files = ReadNames(
        directory, TKind::File, [&](const char* name) { return MatchesAnyPattern(patterns, name); },
        folder, &inodes);
    return MakeSortedEntries(std::move(files), std::move(inodes));
}

std::vector<std::string> ReadSubdirectoryNames(const std::string& directory) {
    return ReadNames(directory, TKind::Directory, [](const char*) { return true; });
}

} // namespace tamvolo
