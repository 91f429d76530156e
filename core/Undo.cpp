#include "Undo.h"

#include "Exception.h"
#include "FileRoutines.h"
#include "FolderSnapshot.h"
#include "RenamePreview.h"

#include <QCoreApplication>
#include <QLocale>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvolo {
namespace {

// What a name holds, as far as undo tells files apart: the inode, and the
// file's birth where the file system keeps it.
struct TFileAt {
    std::uint64_t Inode = 0;          // 0 when the name holds nothing
    std::optional<std::int64_t> Born; // seconds since the epoch
};

TFileAt FileAt(int dirFd, const std::string& name) {
    struct statx stx {};
    if (::statx(dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &stx) != 0)
        return {};
    TFileAt at{stx.stx_ino, std::nullopt};
    if (stx.stx_mask & STATX_BTIME)
        at.Born = stx.stx_btime.tv_sec;
    return at;
}

std::uint64_t InodeAt(int dirFd, const std::string& name) {
    return FileAt(dirFd, name).Inode;
}

constexpr const char* GoneReason =
    QT_TRANSLATE_NOOP("tamvolo::TUndo", "no longer found under its new name");
constexpr const char* ReplacedReason =
    QT_TRANSLATE_NOOP("tamvolo::TUndo", "its new name now names another file");
constexpr const char* TakenReason =
    QT_TRANSLATE_NOOP("tamvolo::TUndo", "its old name is taken by another file");

// A reason in the user's language, as UTF-8 bytes beside the byte names.
std::string Reason(const char* text) {
    return QCoreApplication::translate("tamvolo::TUndo", text).toStdString();
}

} // namespace

TUndo::TUndo(const TJournalBatch& batch) : Batch(batch) {
    DirFd = ::open(batch.Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (DirFd < 0 || ::fstat(DirFd, &st) != 0 || st.st_dev != batch.Device ||
        st.st_ino != batch.FolderInode) {
        if (DirFd >= 0)
            ::close(DirFd);
        throw Exception(
            QCoreApplication::translate("tamvolo::TUndo",
                                        "The folder %1 is no longer the one that was renamed in")
                .arg(DisplayFileName(batch.Folder)));
    }
    InspectAll();
}

TUndo::~TUndo() {
    ::close(DirFd);
}

void TUndo::InspectAll() {
    // One read of the folder answers for every name at once, far cheaper than
    // a lookup per name; each file is looked at again just before it goes
    // back. A folder that can be entered but not listed is asked name by
    // name, and so is a name that leads into another folder.
    std::optional<TFolderIndex> folder;
    try {
        folder.emplace(ReadFolderSnapshot(DirFd));
    } catch (const Exception&) {
    }
    const auto inodeOf = [&](const std::string& name) -> std::uint64_t {
        if (!folder || name.find('/') != std::string::npos)
            return InodeAt(DirFd, name);
        const long pos = folder->Find(name);
        return pos < 0 ? 0 : std::uint64_t(folder->Entries()[std::size_t(pos)].Inode);
    };
    for (const TJournalFile& file : Batch.Files)
        Inspect(file, inodeOf);
}

void TUndo::Inspect(const TJournalFile& file,
                    const std::function<std::uint64_t(const std::string&)>& inodeOf) {
    if (file.OldName == file.NewName)
        return;
    // A file the batch could not find has no inode on record: no name holds it.
    const std::uint64_t atNew = inodeOf(file.NewName);
    const bool newHoldsIt = file.Inode != 0 && atNew == file.Inode;
    const bool oldHoldsIt = file.Inode != 0 && inodeOf(file.OldName) == file.Inode;
    if (newHoldsIt) {
        // Both names on the one file: a rename through a hard link that was
        // cut off before its unlink.
        Pending.push_back({&file, oldHoldsIt ? TAction::DropExtraLink : TAction::RenameBack});
        return;
    }
    // Never renamed, or already back.
    if (oldHoldsIt || file.Inode == 0)
        return;
    Lost.push_back({file.OldName, file.NewName, Reason(atNew != 0 ? ReplacedReason : GoneReason)});
}

bool TUndo::Restore(const TPending& pending, TUndoResult& result) const {
    const TJournalFile& f = *pending.File;
    // Looked at again: another program may have moved things since Inspect.
    const TFileAt atNew = FileAt(DirFd, f.NewName);
    if (atNew.Inode != f.Inode) {
        const bool back = InodeAt(DirFd, f.OldName) == f.Inode;
        if (!back)
            result.Skipped.push_back({f.OldName, f.NewName, Reason(GoneReason)});
        return back;
    }
    // A file made after the batch began cannot be the one it renamed, though
    // it may have been given the inode number of one deleted since.
    if (atNew.Born && *atNew.Born > Batch.Time) {
        result.Skipped.push_back({f.OldName, f.NewName, Reason(ReplacedReason)});
        return false;
    }
    if (pending.Action == TAction::DropExtraLink) {
        if (InodeAt(DirFd, f.OldName) == f.Inode && ::unlinkat(DirFd, f.NewName.c_str(), 0) == 0)
            return true;
    } else if (RenameFileAt(DirFd, f.NewName, DirFd, f.OldName)) {
        return true;
    }
    const int error = errno;
    result.Skipped.push_back(
        {f.OldName, f.NewName, error == EEXIST ? Reason(TakenReason) : std::strerror(error)});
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
    // The folder goes in as its bytes, which need not be UTF-8: a marker holds
    // its place through the translation.
    const QString question =
        QCoreApplication::translate("tamvolo::TUndo", "Undo the renaming of %Ln file(s) in %1?",
                                    nullptr, int(count))
            .arg(QStringLiteral("\x01"));
    const std::string text = question.toStdString();
    const std::size_t at = text.find('\x01');
    return text.substr(0, at) + folder + text.substr(at + 1);
}

} // namespace tamvolo
