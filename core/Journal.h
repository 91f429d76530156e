#pragma once

// The rename journal: every batch's plan, written and synced before its first
// rename, so the batch can be taken back later, also after a crash. One file
// per batch in the journal directory; docs/JOURNAL.md gives the format.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvolo {

struct TJournalFile {
    std::uint64_t Inode = 0; // the file's inode when the batch began
    std::string OldName;     // exact bytes
    std::string NewName;     // exact bytes

    bool operator==(const TJournalFile&) const = default;
};

struct TJournalBatch {
    std::string Folder; // the folder's absolute path when the batch ran, exact bytes
    std::uint64_t Device = 0;
    std::uint64_t FolderInode = 0;
    std::int64_t Time = 0; // when the batch began: seconds since the epoch
    std::uint32_t TimeNanoseconds = 0;
    // What every new name holding a '/' begins with: the part of the batch's
    // replace prefix up to its last '/'. Empty when the new names are bare.
    std::string NewNameFolder;
    // How many file records the plan announced; more than Files holds when
    // some could not be read.
    std::uint64_t Planned = 0;
    std::vector<TJournalFile> Files;
    // Set by the end mark: how many files of the plan the batch went through,
    // and how many of them it renamed.
    std::optional<std::uint64_t> Tried;
    std::optional<std::uint64_t> Renamed;

    // Where it was read from, and whether it has been undone; not encoded.
    std::string Path;
    bool Undone = false;
};

// Builds a journal file's bytes record by record: the header and batch
// record of head (its Files are not looked at), then one record per file.
class TJournalEncoder {
public:
    // nameBytes: the old and new names' lengths summed, to size the buffer once.
    TJournalEncoder(const TJournalBatch& head, std::size_t fileCount, std::size_t nameBytes);
    void AddFile(std::uint64_t inode, std::string_view oldName, std::string_view newName);
    std::string Take() { return std::move(Out); }

private:
    std::string Out;
};

// The file's bytes for a batch: header, plan, and the end mark when Tried is set.
std::string EncodeJournal(const TJournalBatch& batch);
std::string EncodeEndMark(std::uint64_t tried, std::uint64_t renamed);

// What a journal file's bytes hold. A cut-off or damaged tail ends the read at
// the last whole record; without a whole header and batch record there is no batch.
struct TDecodedJournal {
    std::optional<TJournalBatch> Batch;
    std::size_t WholeLength = 0; // bytes up to the end of the last whole record
};
TDecodedJournal DecodeJournal(std::string_view bytes);

// $XDG_STATE_HOME/tamvolo, or ~/.local/state/tamvolo when it is unset or not absolute.
std::string JournalDirectory();

// The largest journal file a plan of this many files can make: a bigger file
// is not a journal, and is never read whole.
std::uint64_t LargestJournalFor(std::uint64_t plannedFiles, std::size_t headLength);

// A folder's claim by a batch (shared: several batches may run side by side)
// or by an undo (exclusive), held until destroyed. Busy when the other kind
// holds the folder. Where the folder cannot be locked (no read permission, a
// file system without locks) nothing is held and nothing is busy.
class TFolderLock {
public:
    enum class TKind { Batch, Undo };
    TFolderLock(int dirFd, TKind kind);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    bool Busy() const { return IsBusy; }

private:
    int Fd = -1;
    bool IsBusy = false;
};

// One journal file as a reader finds it.
struct TJournalRead {
    enum class TState {
        OtherFolder, // a batch of another folder, or no file any more
        Running,     // its batch is still renaming
        Unreadable,  // damaged, or not a journal at all: Problem says why
        Whole,       // Batch holds it, as far as it could be read
    };
    TState State = TState::OtherFolder;
    std::optional<TJournalBatch> Batch;
    std::string Problem;
};

// The journal directory: writing a batch, finding the batches of a folder,
// marking one undone. Keeps the newest Kept batches.
class TJournal {
public:
    static constexpr int Kept = 20;

    explicit TJournal(std::string directory = JournalDirectory());
    ~TJournal();
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    // Writes the plan and makes it durable before it becomes visible under
    // its name: readers never see a plan in part. The file stays locked until
    // End. False with errno set (the real cause) when it cannot be written;
    // then nothing is left behind.
    bool Begin(const TJournalBatch& plan);
    // The same for a plan already encoded, without its end mark.
    bool Begin(std::string_view encodedPlan, std::uint64_t device, std::uint64_t inode);
    // Appends the end mark and syncs; a batch that renamed nothing has
    // nothing to take back and its file is removed. Drops batches beyond the
    // newest Kept.
    bool End(std::uint64_t tried, std::uint64_t renamed);

    // The files that may hold batches of the folder, newest first.
    struct TEntry {
        std::uint64_t Seq;
        std::string Name;
        bool Undone;
        bool NamesFolder; // the name gives the folder's device and inode
        std::uint64_t Device;
        std::uint64_t Inode;
    };
    std::vector<TEntry> EntriesFor(std::uint64_t device, std::uint64_t inode) const;
    // Reads one of them. A file is opened only when it is a regular file and
    // without waiting; a file a running batch holds is not read; one larger
    // than its plan allows is not read whole.
    TJournalRead Read(const TEntry& entry, std::uint64_t device, std::uint64_t inode) const;

    // The newest batch of the folder that could be read whole; none when
    // there is none. For tests and tools; undo chooses through ChooseBatch.
    std::optional<TJournalBatch> LastBatchFor(std::uint64_t device, std::uint64_t inode) const;
    bool MarkUndone(TJournalBatch& batch) const;

    const std::string& Directory() const { return Dir; }

    // Called in Begin between writing the plan and making it visible; tests
    // run a reader there.
    void (*BeforeVisible)() = nullptr;

private:
    std::vector<TEntry> ListNewestFirst() const;
    bool MakeDirectory() const;
    int CreateHidden(std::string& tempName) const;
    bool MakeVisible(int fd, const std::string& tempName, std::uint64_t device,
                     std::uint64_t inode);
    void Prune() const;

    std::string Dir;
    int Fd = -1;      // the batch being written
    std::string Name; // its file's name
};

} // namespace tamvolo
