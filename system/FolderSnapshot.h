#pragma once

#include "FolderCapabilities.h"
#include "NameArena.h"
#include "OwnedFd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tamvolo {

// One entry of a folder as the directory read gives it: every kind, hidden
// names included.
struct TFolderEntry {
    std::string Name; // exact bytes
    ino_t Inode = 0;
    bool IsDirectory = false; // a real directory; a link to one is not
};

// Every entry of the folder but "." and "..", in the order the directory
// gives them. Throws Exception when the folder cannot be read.
std::vector<TFolderEntry> ReadFolderSnapshot(const std::string& directory);
std::vector<TFolderEntry> ReadFolderSnapshot(int dirFd);

// What an entry of a folder is to the file browser.
enum class TEntryKind : unsigned char {
    File,            // a regular file, or a link to anything but a folder (dangling too)
    Directory,       // a real folder
    LinkToDirectory, // a link that leads to a folder
    Other,           // sockets, pipes, device nodes
    Gone,            // removed since the read, kept so that later positions stay
};

// One read of a folder, shared by everything that shows or works on it: the
// file list, the folder pane, the preview and the rename batch. Entries are
// by position, in the order the directory gives them, "." and ".." left out.
struct TFolderSnapshot {
    TNameArena Names;
    std::vector<std::uint64_t> Inodes;
    std::vector<TEntryKind> Kinds;

    void Add(std::string_view name, std::uint64_t inode, TEntryKind kind) {
        Names.Add(name);
        Inodes.push_back(inode);
        Kinds.push_back(kind);
    }
    // A copy with room for more entries after its own (see TNameArena::CopyWithRoom).
    static std::shared_ptr<TFolderSnapshot>
    CopyWithRoom(const TFolderSnapshot& from, std::size_t moreNames, std::size_t moreBytes);
    std::size_t Size() const { return Names.Size(); }
    bool IsDirectory(std::size_t pos) const { return Kinds[pos] == TEntryKind::Directory; }
    std::size_t MemoryBytes() const {
        return Names.MemoryBytes() + Inodes.capacity() * sizeof(std::uint64_t) + Kinds.capacity();
    }
};

// Reads every entry of a folder once, its kind included (a stat only for
// links and file systems that leave the type unknown). Throws Exception when
// the folder cannot be read. An earlier read of the same folder, when given,
// sizes the new one: grown by doubling and then fitted, a million entries
// would be copied twice, each copy beside what it copies.
std::shared_ptr<const TFolderSnapshot> ReadFolder(const std::string& directory,
                                                  const TFolderSnapshot* before = nullptr);
// The folder's subfolders as ReadFolder and SubfolderNames give them (links
// to folders included, names beginning with '.' left out, in the order the
// directory gives them), without keeping the other entries. Throws Exception
// when the folder cannot be read.
std::vector<std::string> ReadSubfolderNames(const std::string& directory);

// Which folder a path leads to: the same device and inode is the same folder,
// however the path spells it.
struct TFolderId {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const TFolderId&) const = default;
};

// What a rename may meet outside the names of its own folder: the folders a
// new name holding '/' leads to. Paths are taken against the listed folder.
class TPathLookup {
public:
    virtual ~TPathLookup() = default;
    // The folder a path leads to, links followed; nothing when it leads to
    // no folder at all.
    virtual std::optional<TFolderId> FolderAt(const std::string& path) const = 0;
    // True when the path names an entry of any kind, a last link not followed.
    virtual bool EntryAt(const std::string& path) const = 0;
    // True when entries may be added to and taken from the folder.
    virtual bool FolderWritable(const std::string& path) const = 0;
    // The listed folder tells names apart only by more than letter case.
    virtual bool FolderIgnoresCase() const { return false; }
    // Why no file can be renamed in the listed folder at all, though it can
    // be written; empty when renaming is possible.
    virtual std::string RenameImpossibleReason() const { return {}; }
    // What keeps one file of the listed folder from being renamed though the
    // folder can be written.
    enum class TProtection { None, Immutable, Sticky };
    virtual TProtection FileProtection(const std::string& /*name*/) const {
        return TProtection::None;
    }
};

// The lookup on the disk, against one folder.
class TDiskPathLookup : public TPathLookup {
public:
    explicit TDiskPathLookup(const std::string& directory);
    TDiskPathLookup(const TDiskPathLookup&) = delete;
    TDiskPathLookup& operator=(const TDiskPathLookup&) = delete;

    std::optional<TFolderId> FolderAt(const std::string& path) const override;
    bool EntryAt(const std::string& path) const override;
    bool FolderWritable(const std::string& path) const override;
    bool FolderIgnoresCase() const override;
    std::string RenameImpossibleReason() const override;
    TProtection FileProtection(const std::string& name) const override;

private:
    const TFolderCapabilities& Capabilities() const;

    TOwnedFd Dir;
    mutable std::optional<TFolderCapabilities> Caps;
    // The folder's sticky bit keeps files for their owners: the uid that
    // may still rename all of them, or none when the folder is not sticky.
    mutable std::optional<bool> StickyForUs;
    // Whether the folder's file system can mark a file immutable or
    // append-only at all (FUSE passes no such marks on): where it cannot and
    // the folder keeps no files from us, no file needs a look of its own.
    mutable std::optional<bool> MarksFiles;
};

} // namespace tamvolo
