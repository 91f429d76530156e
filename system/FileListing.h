#pragma once

#include "FolderSnapshot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tamvolo {

// The files a list shows, in its order: positions into one read of the
// folder, four bytes a file. The list, its preview and the rename batch hold
// the same listing; nothing copies the names.
struct TFileListing {
    std::shared_ptr<const TFolderSnapshot> Folder;
    std::vector<std::uint32_t> Order; // list row -> position in Folder

    std::size_t Count() const { return Order.size(); }
    std::string_view Name(std::size_t row) const { return Folder->Names[Order[row]]; }
    const char* CStr(std::size_t row) const { return Folder->Names.CStr(Order[row]); }
    std::uint64_t Inode(std::size_t row) const { return Folder->Inodes[Order[row]]; }
};

// The files of a read folder that a user renames: regular files and symbolic
// links to anything but a directory (dangling links too). Passed over: names
// beginning with '.', directories, sockets, pipes and device nodes. A name
// that matches any pattern of the mask is listed once, however many patterns
// it matches. Sorted as SortByDisplayOrder sorts.
std::shared_ptr<const TFileListing> ListFiles(std::shared_ptr<const TFolderSnapshot> folder,
                                              const std::string& mask);

// Every file a mask could list (all that ListFiles lists for a mask that
// matches every name), sorted: made before the mask is known, as the
// program starts.
std::shared_ptr<const TFileListing> ListAllFiles(std::shared_ptr<const TFolderSnapshot> folder);
// The files of such a listing that the mask matches, in its order: what
// ListFiles gives for the same read and mask, without sorting again. A mask
// that matches every name gives the listing itself.
std::shared_ptr<const TFileListing> ListFiles(std::shared_ptr<const TFileListing> allFiles,
                                              const std::string& mask);

// The subfolders of a read folder, links to folders included, names beginning
// with '.' left out; in the order the directory gave them.
std::vector<std::string> SubfolderNames(const TFolderSnapshot& folder);

} // namespace tamvolo
