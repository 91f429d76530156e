#include "Undo.h"

#include "Exception.h"
#include "FileRoutines.h"

#include <QLocale>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvolo {
namespace {

// The inode that name holds in the folder, or 0 when it holds nothing.
std::uint64_t InodeAt(int dirFd, const std::string& name) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    return st.st_ino;
}

constexpr const char* GoneReason = "no longer found under its new name";
constexpr const char* ReplacedReason = "its new name now names another file";
constexpr const char* TakenReason = "its old name is taken by another file";

} // namespace

TUndo::TUndo(const TJournalBatch& batch) : Batch(batch) {
    DirFd = ::open(batch.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (DirFd < 0 || ::fstat(DirFd, &st) != 0 || st.st_dev != batch.Device ||
        st.st_ino != batch.FolderInode) {
        if (DirFd >= 0)
            ::close(DirFd);
        throw Exception(QStringLiteral("The folder %1 is no longer the one that was renamed in")
                            .arg(DisplayFileName(batch.Folder)));
    }
    for (const TJournalFile& file : batch.Files)
        Inspect(file);
}

TUndo::~TUndo() {
    ::close(DirFd);
}

void TUndo::Inspect(const TJournalFile& file) {
    if (file.OldName == file.NewName)
        return;
    struct stat st {};
    const bool atNewFound = ::fstatat(DirFd, file.NewName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (atNewFound && st.st_ino == file.Inode) {
        // Both names on the one file: a rename through a hard link that was
        // cut off before its unlink. A file with one link cannot be under
        // its old name too, so the old name is looked at only for more.
        if (st.st_nlink > 1 && InodeAt(DirFd, file.OldName) == file.Inode)
            Pending.push_back({&file, TAction::DropExtraLink});
        else
            Pending.push_back({&file, TAction::RenameBack});
        return;
    }
    // Never renamed, or already back.
    if (InodeAt(DirFd, file.OldName) == file.Inode)
        return;
    Lost.push_back({file.OldName, file.NewName, atNewFound ? ReplacedReason : GoneReason});
}

bool TUndo::Restore(const TPending& pending, TUndoResult& result) const {
    const TJournalFile& f = *pending.File;
    // Looked at again: another program may have moved things since Inspect.
    if (InodeAt(DirFd, f.NewName) != f.Inode) {
        const bool back = InodeAt(DirFd, f.OldName) == f.Inode;
        if (!back)
            result.Skipped.push_back({f.OldName, f.NewName, GoneReason});
        return back;
    }
    if (pending.Action == TAction::DropExtraLink) {
        if (InodeAt(DirFd, f.OldName) == f.Inode && ::unlinkat(DirFd, f.NewName.c_str(), 0) == 0)
            return true;
    } else if (RenameFileAt(DirFd, f.NewName, DirFd, f.OldName)) {
        return true;
    }
    const int error = errno;
    result.Skipped.push_back(
        {f.OldName, f.NewName, error == EEXIST ? TakenReason : std::strerror(error)});
    return false;
}

TUndoResult TUndo::Run(const TUndoProgress& progress) {
    TUndoResult result;
    result.Skipped = Lost;
    const std::size_t total = Pending.size();
    for (std::size_t done = 0; done < total; ++done) {
        const TPending& p = Pending[total - 1 - done];
        if (progress && !progress(done, total, p.File->NewName)) {
            result.Cancelled = true;
            break;
        }
        if (Restore(p, result))
            ++result.Restored;
    }
    return result;
}

std::string UndoQuestion(std::size_t count, const std::string& folder) {
    const QString files =
        count == 1 ? QStringLiteral("1 file")
                   : QStringLiteral("%1 files").arg(QLocale().toString(qulonglong(count)));
    return "Undo the renaming of " + files.toStdString() + " in " + folder + "?";
}

} // namespace tamvolo
