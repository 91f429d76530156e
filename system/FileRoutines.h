#pragma once

#include "FolderCapabilities.h"

#include <QString>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace tamvolo {

// File names are bytes on Linux: every routine here takes and gives them as
// std::string, never decoded, so a name that is not valid UTF-8 stays intact.

// True for an existing entry that is not a directory; a symbolic link counts
// as the link itself. A relative name is taken against dirFd.
bool FileExists(const std::string& name);
bool FileExistsAt(int dirFd, const std::string& name);

// Renames oldName to newName and never replaces an existing file. A relative
// oldName is taken against oldDirFd, a relative newName against newDirFd
// (AT_FDCWD: the process's current directory). Renaming a name to itself
// succeeds and changes nothing; a change of letter case only also succeeds on
// a file system that ignores letter case. A name holding a NUL byte fails.
// When a failure leaves a file under a temporary name of ours (it could not
// be put back, as another file took its name meanwhile), leftAs receives that
// name, taken against the same directory as the name it stood for; otherwise
// it is emptied.
bool RenameFile(const std::string& oldName, const std::string& newName,
                std::string* leftAs = nullptr);
bool RenameFileAt(int oldDirFd, const std::string& oldName, int newDirFd,
                  const std::string& newName, std::string* leftAs = nullptr);
// The same, told what the new name's folder offers (FolderCapabilitiesAt),
// as a batch learns it once for all its files. Without RENAME_NOREPLACE the
// new name is reserved by creating it exclusively and the file renamed onto
// that placeholder, which is taken away again on failure. A rename that
// happened returns true even when leftAs names another program's file that
// could not be put back (it saved under the old name between our steps).
bool RenameFileAt(int oldDirFd, const std::string& oldName, int newDirFd,
                  const std::string& newName, const TFolderCapabilities& caps,
                  std::string* leftAs = nullptr);

// Makes the folder's entries durable (its fsync): a file just made or
// renamed in it survives a power cut only once its folder is synced too.
bool SyncFolder(const std::string& dir);

// The whole name in small or capital letters: valid UTF-8 runs take the
// user's locale mapping, bytes outside valid UTF-8 stay as they are.
std::string AnsiLowerCaseFileName(const std::string& name);
std::string AnsiUpperCaseFileName(const std::string& name);

// Length of the valid UTF-8 sequence at name[i] (1 to 4), or 0 when the byte
// there does not begin one. Overlong forms and surrogates are not valid.
int Utf8SequenceLength(std::string_view name, std::size_t i);

// True when the whole name is valid UTF-8 (see Utf8SequenceLength).
bool IsValidUtf8(std::string_view name);

// Text for showing a name: valid UTF-8 decoded; every byte that is not, and
// the bytes of every control character (0x00-0x1F, 0x7F, U+0080-U+009F) and
// line or paragraph separator (U+2028, U+2029), as \xNN.
QString DisplayFileName(std::string_view name);

// The system calls the rename goes through, replaceable by tests to inject
// the answers of other file systems (EINVAL from NFS, EEXIST from vfat...).
struct TRenameSyscalls {
    int (*renameat2)(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                     unsigned flags);
    int (*linkat)(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags);
    int (*unlinkat)(int dirfd, const char* path, int flags);
    int (*mknodat)(int dirfd, const char* path, mode_t mode, dev_t dev) = ::mknodat;
};
TRenameSyscalls& RenameSyscalls();
const TRenameSyscalls& SystemRenameSyscalls();

} // namespace tamvolo
