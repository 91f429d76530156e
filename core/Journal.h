#pragma once

// The rename journal: every batch's plan, written and synced before its first
// rename, so the batch can be taken back later, also after a crash. One file
// per batch in the journal directory; docs/JOURNAL.md gives the format.

#include "JournalFormat.h"
#include "OwnedFd.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tamvolo {

// $XDG_STATE_HOME/tamvolo, or ~/.local/state/tamvolo when it is unset or not absolute.
std::string JournalDirectory();

// A folder's claim by a batch (shared: several batches may run side by side)
// or by an undo (exclusive), held until destroyed. Busy when the other kind
// holds the folder. Where the folder cannot be locked (no read permission, a
// file system without locks) nothing is held and nothing is busy.
class TFolderLock {
public:
    enum class TKind { Batch, Undo };
    TFolderLock(int dirFd, TKind kind);
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    bool Busy() const { return IsBusy; }

private:
    TOwnedFd Fd;
    bool IsBusy = false;
};

// How a reader knows the batches of one folder: by its device and inode,
// which follow it wherever it moves. Where the device number is handed out
// afresh at each mount (FUSE, network file systems) or the file system numbers
// its files anew at each mount, the folder comes back from a remount under
// other numbers: there it is also known by its absolute path, together with
// its inode where that lasts, alone where the batch recorded its files' looks.
struct TFolderIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    // Empty where the device and inode last.
    std::string PathAcrossMounts = {};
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
    // Set when a search was asked of a batch cut off before its end mark:
    // whether one of its file records answered it.
    std::optional<bool> FileFound;
};

// A question put to the file records of a batch cut off before its end
// mark, which the first record answering yes settles: whether it renamed
// anything. The records are walked in plan order and none is kept.
struct TFileSearch {
    enum class TAnswer {
        No,
        Yes,
        // No, but it may turn to yes while all that Unchanged describes stays
        // the same.
        NoForNow,
    };
    // head: the batch as Read gives it, its Files empty.
    std::function<TAnswer(const TJournalBatch& head, const TJournalFile& file)> Answer;
    // All the answers depend on beyond the records, as it stood before the
    // search; empty when that cannot be told. While it and the journal file
    // stay the same, a search in which every record answered No is not
    // walked again.
    std::string Unchanged;
    // Set from another thread once the answer is no longer wanted: the walk
    // ends at the next record, answers No and remembers nothing of itself.
    const std::atomic<bool>* Stop = nullptr;
};

// How much of a batch a read keeps: its files, or only what tells whether
// undo has it to offer (the batch record and the end mark, Files empty). Both
// walk the same records and stop where the other would.
enum class TJournalDetail { Files, EndMark };

class TJournalFileReader;

// The journal directory: writing a batch, finding the batches of a folder,
// marking one undone. Keeps the newest Kept batches.
class TJournal {
public:
    static constexpr int Kept = 20;

    explicit TJournal(std::string directory = JournalDirectory());
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    // Writes the plan and makes it durable before it becomes visible under
    // its name: readers never see a plan in part. The file stays locked until
    // End. False with errno set (the real cause) when it cannot be written;
    // then nothing is left behind.
    bool Begin(const TJournalBatch& plan);
    // The same for a plan already encoded, without its end mark.
    bool Begin(std::string_view encodedPlan, std::uint64_t device, std::uint64_t inode);
    // The same for a plan encoded as it is written: writePlan hands its
    // bytes, piece by piece and in order, to the sink it is given, and stops
    // once the sink refuses one. The pieces go straight into the hidden file.
    using TPlanWriter = std::function<bool(const TJournalSink&)>;
    bool Begin(const TPlanWriter& writePlan, std::uint64_t device, std::uint64_t inode);
    // Appends the end mark and syncs; a batch that renamed nothing has
    // nothing to take back and its file is removed. Drops batches beyond the
    // newest Kept.
    // notRenamed: the positions in the plan of the files tried but not renamed.
    bool End(std::uint64_t tried, std::uint64_t renamed,
             const std::vector<std::uint64_t>& notRenamed = {});

    // The files that may hold batches of the folder, newest first.
    struct TEntry {
        std::uint64_t Seq;
        std::string Name;
        bool Undone;
        bool NamesFolder; // the name gives the folder's device and inode
        std::uint64_t Device;
        std::uint64_t Inode;
    };
    std::vector<TEntry> EntriesFor(const TFolderIdentity& folder) const;
    // Reads one of them. A file is opened only when it is a regular file and
    // without waiting; a file a running batch holds is not read; one larger
    // than its plan allows is not read whole. A batch known by its folder's
    // path comes back with the folder's device and inode as they are now.
    TJournalRead Read(const TEntry& entry, const TFolderIdentity& folder,
                      TJournalDetail detail = TJournalDetail::Files) const;
    // The same read without files, and, when its batch was cut off before
    // its end mark and is not undone, search put to its file records. The
    // record that answered Yes is asked first at the next search of the same
    // unchanged file.
    TJournalRead Read(const TEntry& entry, const TFolderIdentity& folder,
                      const TFileSearch& search) const;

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

    // A journal file as a read found it: any write to it, or another file
    // under its name, gives another stamp (the change time cannot be set).
    struct TFileStamp {
        std::uint64_t Device, Inode, Size;
        std::int64_t Modified, ModifiedNs, Changed, ChangedNs;
        bool operator==(const TFileStamp&) const = default;
    };
    // The last files read without their files, and what they held: the Undo
    // command looks at the same files at every read of the list and every
    // showing of the menu, and a file no batch holds any more never changes.
    // More than one, as the batch before a cut-off batch that renamed
    // nothing is looked at each time as well.
    struct TEndMarkRead {
        TFileStamp Stamp;
        TDecodedJournal Head;
        // Where the file record that last answered a search Yes begins.
        std::optional<std::uint64_t> FoundAt;
        // What a search in which every record answered No stood on.
        std::string NoneFoundWhile;
    };
    static constexpr std::size_t EndMarkReadsKept = 4;
    TJournalRead ReadDetail(const TEntry& entry, const TFolderIdentity& folder,
                            TJournalDetail detail, const TFileSearch* search) const;
    // What the file holds without its files: a copy of what is remembered of
    // it, or walked. The lock is held only to take and to keep what is
    // remembered, never through a walk: a look stuck on a slow disk holds up
    // no other look.
    TEndMarkRead EndMarkRead(const TJournalFileReader& file, std::string_view head,
                             std::uint64_t largest) const;
    void Remember(TEndMarkRead read) const;
    bool Search(const TJournalFileReader& file, std::uint64_t largest, TEndMarkRead& known,
                const TJournalBatch& head, const TFileSearch& search) const;
    mutable std::mutex EndMarkReadsLock;
    mutable std::vector<TEndMarkRead> EndMarkReads; // the newest read first

    std::string Dir;
    TOwnedFd Fd;      // the batch being written
    std::string Name; // its file's name
};

} // namespace tamvolo
