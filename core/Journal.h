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
    std::string Folder; // the folder's path, exact bytes
    std::uint64_t Device = 0;
    std::uint64_t FolderInode = 0;
    std::int64_t Time = 0; // seconds since the epoch
    std::vector<TJournalFile> Files;
    // Set by the end mark: how many files of the plan the batch went through.
    std::optional<std::uint64_t> Tried;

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
std::string EncodeEndMark(std::uint64_t tried);

// What a journal file's bytes hold. A cut-off or damaged tail ends the read at
// the last whole record; without a whole header and batch record there is no batch.
struct TDecodedJournal {
    std::optional<TJournalBatch> Batch;
    std::size_t WholeLength = 0; // bytes up to the end of the last whole record
};
TDecodedJournal DecodeJournal(std::string_view bytes);

// $XDG_STATE_HOME/tamvolo, or ~/.local/state/tamvolo when it is unset or not absolute.
std::string JournalDirectory();

// The journal directory: writing a batch, finding the last one for a folder,
// marking it undone. Keeps the newest Kept batches.
class TJournal {
public:
    static constexpr int Kept = 20;

    explicit TJournal(std::string directory = JournalDirectory());
    ~TJournal();
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    // Writes the plan to a new file and makes it durable; the file stays
    // locked until End. False with errno set when it cannot be written.
    bool Begin(const TJournalBatch& plan);
    // The same for a plan already encoded, without its end mark.
    bool Begin(std::string_view encodedPlan);
    // Appends the end mark, syncs, and drops batches beyond the newest Kept.
    bool End(std::uint64_t tried);

    // The newest batch of the folder with this device and inode, read whole;
    // none when there is none. A file another batch is still writing is
    // passed over; a damaged one is kept aside under a ".damaged" name.
    std::optional<TJournalBatch> LastBatchFor(std::uint64_t device, std::uint64_t inode) const;
    // True when the folder's newest batch exists and has not been undone.
    bool CanUndo(std::uint64_t device, std::uint64_t inode) const;
    bool MarkUndone(TJournalBatch& batch) const;

    const std::string& Directory() const { return Dir; }

private:
    struct TEntry {
        std::uint64_t Seq;
        std::string Name;
        bool Undone;
    };
    std::vector<TEntry> ListNewestFirst() const;
    void Prune() const;

    std::string Dir;
    int Fd = -1; // the batch being written
};

} // namespace tamvolo
