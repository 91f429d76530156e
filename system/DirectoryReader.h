#pragma once

#include "FolderSnapshot.h"

#include <QString>
#include <cstdint>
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
// beginning with '.', directories, sockets, pipes and device nodes. Each
// pattern of the mask adds its matches, so a name matching two patterns comes
// twice. The result is sorted (SortEntries). Throws Exception when the
// directory cannot be read. With folder, the same read also gives every
// entry of the directory, as ReadFolderSnapshot does.
std::vector<TDirEntry> ReadFileEntries(const std::string& directory, const std::string& mask,
                                       std::vector<TFolderEntry>* folder = nullptr);

// The subdirectories of a directory, symbolic links to directories included,
// names beginning with '.' left out; in the order the directory gives them.
// Throws Exception when the directory cannot be read.
std::vector<std::string> ReadSubdirectoryNames(const std::string& directory);

// Display texts for the names, then the list sorted by the user's locale
// with letter case ignored and numbers compared as numbers; equal texts are
// ordered by their bytes, so the order never depends on the read order.
// inodes, when given, is parallel to names.
std::vector<TDirEntry> MakeSortedEntries(std::vector<std::string> names,
                                         std::vector<std::uint64_t> inodes = {});

} // namespace tamvolo
