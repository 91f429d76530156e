/*
 * Lists a directory's files and subfolders for the panes by handing the read to ReadFolder,
 * ListFiles and ReadSubfolderNames and copying the results into TDirEntry values with display
 * texts. IsListedSubdirectory and LookAtEntry answer for one name with a stat or two, in the same
 * way a full read would, so a single changed entry can be followed without reading the folder
 * again. MakeSortedEntries applies the same display order to names gathered elsewhere.
 */
#include "DirectoryReader.h"

#include "FileListing.h"
#include "FileRoutines.h"
#include "NameCollation.h"

#include <numeric>
#include <sys/stat.h>

namespace tamvolo {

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
    // lstat gives the entry's own inode, and a link is never marked as a directory, as in a folder
    // read; hidden names still get an Entry but never ListedKind.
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
    // Sorts indices rather than names so that names and inodes stay paired: names {"b","a"} with
    // inodes {7,9} give order {1,0}, then a/9 and b/7.
    std::vector<std::uint32_t> order(names.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    SortByDisplayOrder(order, [&names](std::uint32_t i) { return std::string_view(names[i]); });
    std::vector<TDirEntry> sorted;
    sorted.reserve(order.size());
    for (const std::uint32_t i : order) {
        TDirEntry& e = sorted.emplace_back();
        // The display text is taken before the name is moved out of names.
        e.text = DisplayFileName(names[i]);
        e.name = std::move(names[i]);
        // An inodes vector that is shorter than names, or empty, leaves 0, which means not known.
        e.inode = i < inodes.size() ? inodes[i] : 0;
    }
    return sorted;
}

std::vector<TDirEntry> ReadFileEntries(const std::string& directory, const std::string& mask,
                                       std::vector<TFolderEntry>* folder) {
    const std::shared_ptr<const TFolderSnapshot> read = ReadFolder(directory);
    // Filled from the same snapshot that the listing is made from, so the folder entries and the
    // files describe one read.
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
    return ReadSubfolderNames(directory);
}

} // namespace tamvolo
