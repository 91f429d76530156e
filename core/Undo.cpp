#include "Undo.h"

#include "BatchJournal.h"
#include "Exception.h"
#include "FileRoutines.h"
#include "FolderSnapshot.h"
#include "RenamePreview.h"
#include "TranslatedText.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tamvolo {
namespace {

// What a name holds, as far as undo tells files apart: the inode and its
// device, the file's birth where the file system keeps it, and its size and
// time.
struct TFileAt {
    std::uint64_t Inode = 0; // 0 when the name holds nothing
    std::uint64_t Device = 0;
    std::optional<statx_timestamp> Born;
    TFileLook Look;
};

TFileAt FileAt(int dirFd, const std::string& name) {
    struct statx stx {};
    if (::statx(dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW,
                STATX_INO | STATX_BTIME | STATX_SIZE | STATX_MTIME, &stx) != 0)
        return {};
    TFileAt at{stx.stx_ino, makedev(stx.stx_dev_major, stx.stx_dev_minor), std::nullopt,
               TFileLook{stx.stx_size, stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec}};
    if (stx.stx_mask & STATX_BTIME)
        at.Born = stx.stx_btime;
    return at;
}

// Whether a file of this look can be the one recorded with that look. Some
// drivers (fusefat) write the time of the rename as the file's time: a time
// within the batch, give or take FAT's two seconds, is as good as the one
// recorded.
bool LooksAlike(const TFileLook& now, const TFileLook& then, const TJournalBatch& batch) {
    if (now.Size != then.Size)
        return false;
    if (now == then)
        return true;
    constexpr std::int64_t Slack = 2;
    return batch.EndTime && now.ModifiedSeconds >= batch.Time - Slack &&
           now.ModifiedSeconds <= *batch.EndTime + Slack;
}

// Whether the name holds the file of the record. Where the record keeps the
// file's look, the folder's inode numbers last only while it is mounted and
// may have been given to other files since: the size and time tell it.
bool Holds(const TFileAt& at, const TJournalFile& file, const TJournalBatch& batch) {
    if (at.Inode == 0)
        return false;
    if (file.Look)
        return LooksAlike(at.Look, *file.Look, batch);
    return at.Inode == file.Inode && at.Device == batch.Device;
}

std::uint64_t InodeAt(int dirFd, const std::string& name) {
    return FileAt(dirFd, name).Inode;
}

bool BornAfter(const statx_timestamp& born, const TJournalBatch& batch) {
    return born.tv_sec > batch.Time ||
           (born.tv_sec == batch.Time && born.tv_nsec > batch.TimeNanoseconds);
}

// A name of one entry of the folder, as a directory read gives it.
bool IsBareName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// A new name as the batch made it: bare, or its replace prefix's folder part
// followed by a bare name.
bool IsMadeByTheBatch(std::string_view name, const TJournalBatch& batch) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string_view::npos)
        return IsBareName(name);
    return !batch.NewNameFolder.empty() && name.substr(0, slash + 1) == batch.NewNameFolder &&
           name.find('\0') == std::string_view::npos && IsBareName(name.substr(slash + 1));
}

constexpr const char* GoneReason =
    QT_TRANSLATE_NOOP("tamvolo::TUndo", "no longer found under its new name");
constexpr const char* ReplacedReason =
    QT_TRANSLATE_NOOP("tamvolo::TUndo", "its new name now names another file");
constexpr const char* TakenReason =
    QT_TRANSLATE_NOOP("tamvolo::TUndo", "its old name is taken by another file");
constexpr const char* LinkedReason =
    QT_TRANSLATE_NOOP("tamvolo::TUndo", "its old name is another link to the same file");
constexpr const char* ChangedReason = QT_TRANSLATE_NOOP(
    "tamvolo::TUndo", "its new name now names another file, or one changed since the batch");
constexpr const char* RefusedReason = QT_TRANSLATE_NOOP(
    "tamvolo::TUndo", "its record in the journal is not a name within the folder");

// A reason in the user's language, as UTF-8 bytes beside the byte names.
std::string Reason(const char* text) {
    return QCoreApplication::translate("tamvolo::TUndo", text).toStdString();
}

using TInodeOf = std::function<std::uint64_t(const std::string&)>;

// Where one planned file stands now, as undo sees it.
struct TStanding {
    enum class TKind {
        AsBefore,      // never renamed, or already back: nothing to do
        RenameBack,    // under its new name
        DropExtraLink, // under both names, one file
        Lost,          // neither: Reason says why
    };
    TKind Kind = TKind::AsBefore;
    const char* Reason = nullptr;
};

TStanding ByInode(const TJournalFile& file, const TInodeOf& inodeOf) {
    using TKind = TStanding::TKind;
    if (file.OldName == file.NewName)
        return {};
    // A file the batch could not find has no inode on record: no name holds it.
    const std::uint64_t atNew = inodeOf(file.NewName);
    const bool newHoldsIt = file.Inode != 0 && atNew == file.Inode;
    const bool oldHoldsIt = file.Inode != 0 && inodeOf(file.OldName) == file.Inode;
    // Both names on the one file: see TUndo::InspectAll.
    if (newHoldsIt)
        return {oldHoldsIt ? TKind::DropExtraLink : TKind::RenameBack};
    // Never renamed, or already back.
    if (oldHoldsIt || file.Inode == 0)
        return {};
    return {TKind::Lost, atNew != 0 ? ReplacedReason : GoneReason};
}

TStanding ByLook(const TJournalFile& file, const TJournalBatch& batch, int dirFd) {
    using TKind = TStanding::TKind;
    if (file.OldName == file.NewName)
        return {};
    const TFileAt atNew = FileAt(dirFd, file.NewName);
    // Never an extra link to drop: a look is no proof of one file.
    if (Holds(atNew, file, batch))
        return {TKind::RenameBack};
    // Never renamed, or already back.
    if (Holds(FileAt(dirFd, file.OldName), file, batch))
        return {};
    return {TKind::Lost, atNew.Inode != 0 ? ChangedReason : GoneReason};
}

TStanding StandingOf(const TJournalFile& file, const TJournalBatch& batch, int dirFd,
                     const TInodeOf& inodeOf) {
    if (!IsBareName(file.OldName) || !IsMadeByTheBatch(file.NewName, batch))
        return {TStanding::TKind::Lost, RefusedReason};
    return file.Look ? ByLook(file, batch, dirFd) : ByInode(file, inodeOf);
}

// The inode a name of the folder holds, asked of the file system: 0 for
// none, or for one on another device than the batch's.
std::uint64_t StatInodeOf(int dirFd, const TJournalBatch& batch, const std::string& name) {
    const TFileAt at = FileAt(dirFd, name);
    return at.Device == batch.Device ? at.Inode : 0;
}

// One read of the folder answers for every name at once, far cheaper than a
// lookup per name. Nothing where that read cannot be had: a folder that can
// be entered but not listed, or whose directory reads give no true inode
// numbers (sshfs, FAT and exFAT through FUSE).
void ReadFolderIndex(int dirFd, const TFolderCapabilities& caps,
                     std::optional<TFolderIndex>& folder) {
    try {
        if (caps.DirReadInodes)
            folder.emplace(ReadFolderSnapshot(dirFd));
    } catch (const Exception&) {
    }
}

// The inode a name holds, from the folder's read where there is one; a
// name that leads into another folder is asked by stat.
std::uint64_t InodeOf(const std::optional<TFolderIndex>& folder, int dirFd,
                      const TJournalBatch& batch, const std::string& name) {
    if (!folder || name.find('/') != std::string::npos)
        return StatInodeOf(dirFd, batch, name);
    const long pos = folder->Find(name);
    return pos < 0 ? 0 : folder->InodeAt(std::size_t(pos));
}

// A message of undo in the user's language with byte strings in its places.
std::string Message(const char* source, std::initializer_list<std::string> args,
                    long long count = -1) {
    return TranslatedBytes("tamvolo::TUndo", source, count, args);
}

} // namespace

TUndo::TUndo(const TJournalBatch& batch, int dirFd)
    : Batch(batch), Dir(::openat(dirFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {
    struct stat st {};
    if (!Dir.IsOpen() || ::fstat(Dir.Get(), &st) != 0 || st.st_dev != batch.Device ||
        st.st_ino != batch.FolderInode)
        throw Exception(
            QCoreApplication::translate("tamvolo::TUndo",
                                        "The folder %1 is no longer the one that was renamed in")
                .arg(DisplayFileName(batch.Folder)));
    Caps = FolderCapabilitiesAt(Dir.Get());
    InspectAll();
}

std::uint64_t TUndo::Unread() const {
    return Batch.Planned > Batch.Files.size() ? Batch.Planned - Batch.Files.size() : 0;
}

void TUndo::InspectAll() {
    // Each file is looked at again just before it goes back.
    std::optional<TFolderIndex> folder;
    ReadFolderIndex(Dir.Get(), Caps, folder);
    const TInodeOf inodeOf = [&](const std::string& name) {
        return InodeOf(folder, Dir.Get(), Batch, name);
    };
    // A batch that ended says which files it did not rename: those stay.
    std::vector<bool> notRenamed(Batch.Files.size());
    for (const std::uint64_t pos : Batch.NotRenamed.value_or(std::vector<std::uint64_t>{}))
        if (pos < notRenamed.size())
            notRenamed[std::size_t(pos)] = true;
    for (std::size_t i = 0; i < Batch.Files.size(); ++i) {
        const TJournalFile& file = Batch.Files[i];
        if (notRenamed[i])
            continue;
        const TStanding standing = StandingOf(file, Batch, Dir.Get(), inodeOf);
        switch (standing.Kind) {
        case TStanding::TKind::AsBefore:
            break;
        case TStanding::TKind::RenameBack:
            Pending.push_back({&file, TAction::RenameBack});
            break;
        case TStanding::TKind::DropExtraLink:
            Pending.push_back({&file, TAction::DropExtraLink});
            break;
        case TStanding::TKind::Lost:
            Lost.push_back({file.OldName, file.NewName, Reason(standing.Reason)});
            break;
        }
    }
    // Both names on one file is what a rename through link and unlink leaves
    // when it is cut off between the two: only the last file a batch cut off
    // reached can be in that state. Anywhere else the second name is a link
    // the user made, and it stays.
    std::vector<TPending> kept;
    kept.reserve(Pending.size());
    for (std::size_t i = 0; i < Pending.size(); ++i) {
        const bool cutOffLast = !Batch.Tried && i + 1 == Pending.size();
        if (Pending[i].Action == TAction::DropExtraLink && !cutOffLast)
            Lost.push_back(
                {Pending[i].File->OldName, Pending[i].File->NewName, Reason(LinkedReason)});
        else
            kept.push_back(Pending[i]);
    }
    Pending = std::move(kept);
}

bool TUndo::Restore(const TPending& pending, TUndoResult& result) const {
    const TJournalFile& f = *pending.File;
    // Looked at again: another program may have moved things since Inspect.
    const TFileAt atNew = FileAt(Dir.Get(), f.NewName);
    if (!Holds(atNew, f, Batch)) {
        const bool back = Holds(FileAt(Dir.Get(), f.OldName), f, Batch);
        if (!back)
            result.Skipped.push_back({f.OldName, f.NewName, Reason(GoneReason)});
        return back;
    }
    // A file made after the batch began cannot be the one it renamed, though
    // it may have been given the inode number of one deleted since.
    if (atNew.Born && BornAfter(*atNew.Born, Batch)) {
        result.Skipped.push_back({f.OldName, f.NewName, Reason(ReplacedReason)});
        return false;
    }
    if (pending.Action == TAction::DropExtraLink) {
        if (InodeAt(Dir.Get(), f.OldName) == f.Inode &&
            ::unlinkat(Dir.Get(), f.NewName.c_str(), 0) == 0)
            return true;
    } else if (RenameFileAt(Dir.Get(), f.NewName, Dir.Get(), f.OldName, Caps)) {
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

namespace {

// A batch cut off before its end renamed something when any of its files
// is found under its new name, or gone from its old one.
bool CutOffBatchRenamedSomething(const TJournalBatch& batch, int dirFd) {
    const TUndo probe(batch, dirFd);
    return probe.Count() > 0 || !probe.Missing().empty();
}

// The folder's own times, where a change of any of its names changes them:
// on a file system of the kernel's own, not one that may cache another
// machine's times. Nothing when they are under a second old, as a change
// made within the same tick of the clock would leave them as they are.
std::string FolderTimes(int dirFd, const struct stat& st) {
    struct statfs fs {};
    if (major(st.st_dev) == 0 && (::fstatfs(dirFd, &fs) != 0 || fs.f_type != TMPFS_MAGIC))
        return {};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto nanoseconds = [](const timespec& t) {
        return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    constexpr std::int64_t Second = 1000000000;
    if (std::max(nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)) + Second >= nanoseconds(now))
        return {};
    return std::to_string(st.st_dev) + ' ' + std::to_string(st.st_ino) + ' ' +
           std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec) + ' ' +
           std::to_string(st.st_ctim.tv_sec) + '.' + std::to_string(st.st_ctim.tv_nsec);
}

// How the files of a cut-off batch are asked for: a crash mid-batch leaves
// its first files renamed, which a few lookups by name find. Past these
// many, the folder is read once, as undo reads it.
constexpr std::uint64_t AskedByName = 4096;

// The same question as CutOffBatchRenamedSomething, put to the records one
// by one: it stops at the first file found renamed or gone, and holds no
// record.
TFileSearch RenamedFileSearch(int dirFd, const struct stat& st) {
    struct TFolderRead {
        std::uint64_t Asked = 0;
        std::optional<TFolderIndex> Index;
    };
    TFileSearch search;
    search.Answer = [dirFd, folder = std::make_shared<TFolderRead>()](const TJournalBatch& head,
                                                                      const TJournalFile& file) {
        using TAnswer = TFileSearch::TAnswer;
        if (++folder->Asked == AskedByName)
            ReadFolderIndex(dirFd, FolderCapabilitiesAt(dirFd), folder->Index);
        const TInodeOf inodeOf = [&](const std::string& name) {
            return InodeOf(folder->Index, dirFd, head, name);
        };
        if (StandingOf(file, head, dirFd, inodeOf).Kind != TStanding::TKind::AsBefore)
            return TAnswer::Yes;
        // A file's size and time, and the names in a folder below, change
        // without changing the folder's times.
        return file.Look || !head.NewNameFolder.empty() ? TAnswer::NoForNow : TAnswer::No;
    };
    search.Unchanged = FolderTimes(dirFd, st);
    return search;
}

// Where the folder's device number is handed out afresh at each mount
// (major 0: FUSE, network and virtual file systems) or its files' numbers
// last only while it is mounted, the folder comes back from a remount under
// other numbers: its path then knows its batches.
std::string PathAcrossMounts(int dirFd, const struct stat& st) {
    if (major(st.st_dev) != 0 && FolderCapabilitiesAt(dirFd).DirReadInodes)
        return {};
    return FolderPathOf(dirFd);
}

} // namespace

namespace {

TUndoChoice Choose(const TJournal& journal, int dirFd, TJournalDetail detail,
                   const std::atomic<bool>* stop = nullptr) {
    TUndoChoice choice;
    struct stat st {};
    if (::fstat(dirFd, &st) != 0)
        return choice;
    const TFolderIdentity folder{st.st_dev, st.st_ino, PathAcrossMounts(dirFd, st)};
    std::optional<TFileSearch> search;
    if (detail == TJournalDetail::EndMark) {
        search = RenamedFileSearch(dirFd, st);
        search->Stop = stop;
    }
    for (const TJournal::TEntry& entry : journal.EntriesFor(folder)) {
        if (stop && stop->load(std::memory_order_relaxed))
            return {};
        TJournalRead read =
            search ? journal.Read(entry, folder, *search) : journal.Read(entry, folder, detail);
        switch (read.State) {
        case TJournalRead::TState::OtherFolder:
            continue;
        case TJournalRead::TState::Running:
            choice.Kind = TUndoChoice::TKind::Running;
            return choice;
        case TJournalRead::TState::Unreadable:
            choice.Kind = TUndoChoice::TKind::Unreadable;
            choice.Problem = std::move(read.Problem);
            return choice;
        case TJournalRead::TState::Whole:
            break;
        }
        const TJournalBatch& batch = *read.Batch;
        if (batch.Undone)
            return choice;
        // A batch that renamed nothing would only hide the one before it.
        // Rare (a crash, a power cut): a batch cut off before its end.
        const auto cutOffRenamed = [&] {
            return read.FileFound ? *read.FileFound : CutOffBatchRenamedSomething(batch, dirFd);
        };
        if (batch.Renamed ? *batch.Renamed == 0 : !batch.Tried && !cutOffRenamed())
            continue;
        choice.Kind = TUndoChoice::TKind::Ready;
        choice.Batch = std::move(read.Batch);
        return choice;
    }
    return choice;
}

} // namespace

TUndoChoice ChooseBatch(const TJournal& journal, int dirFd) {
    return Choose(journal, dirFd, TJournalDetail::Files);
}

TUndoChoice ChooseBatchHead(const TJournal& journal, int dirFd, const std::atomic<bool>* stop) {
    return Choose(journal, dirFd, TJournalDetail::EndMark, stop);
}

std::string UnreadRecords(std::uint64_t unread, std::uint64_t planned) {
    return Message(
        QT_TRANSLATE_N_NOOP("tamvolo::TUndo", "%1 of %n files could not be read from the journal"),
        {std::to_string(unread)}, (long long)planned);
}

TUndoChoice ChooseBatch(const TJournal& journal, int dirFd, const TFolderLock& hold) {
    TUndoChoice choice = ChooseBatch(journal, dirFd);
    // A batch also holds its journal; without that, the holder is an undo.
    if (hold.Busy() && choice.Kind != TUndoChoice::TKind::Running) {
        choice = {};
        choice.Kind = TUndoChoice::TKind::Undoing;
    }
    return choice;
}

std::string StillRunning(const std::string& folder, TUndoChoice::TKind kind) {
    if (kind == TUndoChoice::TKind::Undoing)
        return Message(QT_TRANSLATE_NOOP("tamvolo::TUndo", "another undo is running in %1"),
                       {folder});
    return Message(QT_TRANSLATE_NOOP("tamvolo::TUndo",
                                     "a batch is still renaming files in %1; undo it once it "
                                     "has ended"),
                   {folder});
}

std::string LastBatchUnreadable(const std::string& folder, const std::string& problem) {
    return Message(
        QT_TRANSLATE_NOOP("tamvolo::TUndo", "the last batch in %1 could not be read: %2"),
        {folder, problem});
}

std::string UndoQuestion(std::size_t count, const std::string& folder) {
    // The folder goes in as its bytes, which need not be UTF-8.
    return Message(QT_TRANSLATE_N_NOOP("tamvolo::TUndo", "Undo the renaming of %Ln file(s) in %1?"),
                   {folder}, (long long)count);
}

} // namespace tamvolo
