#pragma once

#include <string>

namespace tamvolo {

// What the file system of one folder offers a rename. Kernel file systems
// answer from what they are; others (FUSE, network shares) are probed once
// per mount with names of our own, which are removed again.
struct TFolderCapabilities {
    // renameat2(RENAME_NOREPLACE) works.
    bool NoReplaceRename = true;
    // A plain rename never replaces an existing name either: it fails with
    // EEXIST (fusefat 0.3), so it is itself a rename that cannot replace.
    bool RenameNeverReplaces = false;
    // Hard links can be made.
    bool HardLinks = true;
    // Two names of one file (a hard link) show the same st_ino; without it
    // equal or different numbers tell nothing about which file a name holds.
    bool LinkedNamesShareInode = true;
    // A file keeps its st_ino when renamed, so stat identifies it across a
    // rename (for the undo journal).
    bool InodesFollowRenames = true;
    // The directory read gives each name the st_ino that stat gives
    // (sshfs and exFAT through FUSE give 0xFFFFFFFF to all).
    bool DirReadInodes = true;
    // "a" and "A" are two names.
    bool CaseSensitive = true;
    // A new entry can be created exclusively (O_CREAT|O_EXCL) to reserve a
    // name: the rename without RENAME_NOREPLACE rests on it.
    bool ExclusiveCreate = true;
    // The answers are a guess: the folder could not be probed (not
    // writable), so they assume the least.
    bool Guessed = false;
    // The file system's name, for messages ("fuse.sshfs", "ext4", ...).
    std::string FileSystem;
};

// The capabilities of the folder dirFd (or name, against dirFd). Cached per
// mount, apart from case sensitivity on file systems that set it per folder.
TFolderCapabilities FolderCapabilitiesAt(int dirFd, const std::string& name = ".");

// Forgets what was learnt (a mount point may be mounted anew meanwhile).
void ForgetFolderCapabilities();

// How a rename that must not replace a file is made in this folder.
enum class TRenameMethod {
    NoReplace,   // renameat2(RENAME_NOREPLACE)
    Plain,       // a plain rename, which this file system never lets replace
    Placeholder, // reserve the new name with O_CREAT|O_EXCL, rename onto it
    Link,        // link to the new name, then drop the old one
    Impossible,  // no safe way: the folder offers neither
};
TRenameMethod RenameMethodFor(const TFolderCapabilities& caps);

// Why renaming is impossible in such a folder, for messages.
std::string NoSafeRenameReason(const TFolderCapabilities& caps);

} // namespace tamvolo
