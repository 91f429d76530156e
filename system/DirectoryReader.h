#pragma once

#include "FolderSnapshot.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamvolo {

// One listed name: the exact bytes the directory gave, and the text shown.
struct TDirEntry {
    std::string name;
    QString text;
    std::uint64_t inode = 0; // as the directory read gave it; 0 when not known
};

// The files of a directory that a user renames: regular files and symbolic
// links to anything but a directory (dangling links too). Passed over: names
// beginning with '.', directories, sockets, pipes and device nodes. A name
// that matches any pattern of the mask is listed once, however many patterns
// it matches. The result is sorted (MakeSortedEntries). Throws Exception when the
// directory cannot be read. With folder, the same read also gives every
// entry of the directory, as ReadFolderSnapshot does.
std::vector<TDirEntry> ReadFileEntries(const std::string& directory, const std::string& mask,
                                       std::vector<TFolderEntry>* folder = nullptr);

// The subdirectories of a directory, symbolic links to directories included,
// names beginning with '.' left out; in the order the directory gives them.
// Throws Exception when the directory cannot be read.
std::vector<std::string> ReadSubdirectoryNames(const std::string& directory);
// Whether one entry of a directory is listed among its subdirectories now:
// one stat, no read of the directory.
bool IsListedSubdirectory(const std::string& directory, const std::string& name);

// Display texts for the names, then the list sorted by the user's locale
// with letter case ignored and numbers compared as numbers; equal texts are
// ordered by their bytes, so the order never depends on the read order.
// inodes, when given, is parallel to names.
std::vector<TDirEntry> MakeSortedEntries(std::vector<std::string> names,
                                         std::vector<std::uint64_t> inodes = {});

// One name of a folder looked at again, to follow a change without reading
// the whole folder: its entry as a read of the folder would give it (none
// when it has gone), and whether it is a file the list shows (before the mask).
struct TEntryLook {
    std::optional<TFolderEntry> Entry;
    bool ListedKind = false;
};
TEntryLook LookAtEntry(const std::string& directory, const std::string& name);

} // namespace tamvolo
