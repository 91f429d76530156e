#pragma once

// A journal file's bytes: a header, then records, each with its type, length
// and checksum, so that a file cut off by a crash still reads up to its last
// whole record. docs/JOURNAL.md gives the format.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvolo {

// A file's size and modification time when the batch began. Kept where the
// folder's inode numbers last only as long as its mount (sshfs, FAT and exFAT
// through FUSE number files anew each time they are mounted): there the
// name, size and time tell the file again after a remount.
struct TFileLook {
    std::uint64_t Size = 0;
    std::int64_t ModifiedSeconds = 0;
    std::uint32_t ModifiedNanoseconds = 0;

    bool operator==(const TFileLook&) const = default;
};

struct TJournalFile {
    std::uint64_t Inode = 0; // the file's inode when the batch began
    std::string OldName;     // exact bytes
    std::string NewName;     // exact bytes
    std::optional<TFileLook> Look = std::nullopt;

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
    // Set with the end mark: the positions in Files of the files the batch
    // went through without renaming them (failed, gone, unchanged).
    std::optional<std::vector<std::uint64_t>> NotRenamed;
    // Set with NotRenamed: when the batch ended, seconds since the epoch.
    std::optional<std::int64_t> EndTime;

    // Where it was read from, and whether it has been undone; not encoded.
    std::string Path;
    bool Undone = false;
};

// Takes the next piece of a journal file's bytes; false, with errno set, when
// it cannot be written.
using TJournalSink = std::function<bool(std::string_view)>;

// Builds a journal file's bytes record by record: the header and batch
// record of head (its Files are not looked at), then one record per file.
// Either into one buffer, taken whole, or in pieces handed to a sink as they
// fill, so that a plan of a million files is never held whole.
class TJournalEncoder {
public:
    // About what one piece holds: it is handed on once it reaches this, so it
    // is at most one record longer.
    static constexpr std::size_t PieceBytes = std::size_t(1) << 20;

    // One buffer; nameBytes: the old and new names' lengths summed, to size it once.
    TJournalEncoder(const TJournalBatch& head, std::size_t fileCount, std::size_t nameBytes);
    // Pieces to sink; Finish hands on the last one.
    TJournalEncoder(const TJournalBatch& head, std::size_t fileCount, TJournalSink sink,
                    std::size_t pieceBytes = PieceBytes);

    // False once a piece could not be handed on: the file cannot be whole,
    // and the records after it are not encoded.
    bool AddFile(std::uint64_t inode, std::string_view oldName, std::string_view newName,
                 const std::optional<TFileLook>& look = std::nullopt);
    // Hands on what is left; false when a piece could not be handed on.
    bool Finish();
    // The one buffer's bytes.
    std::string Take() { return std::move(Out); }

private:
    void PutHead(const TJournalBatch& head, std::size_t fileCount);
    bool HandOn(std::size_t atLeast);

    std::string Out;
    TJournalSink Sink;
    std::size_t Piece = 0;
    bool Failed = false;
};

// The file's bytes for a batch: header, plan, and the end mark when Tried is set.
std::string EncodeJournal(const TJournalBatch& batch);
// The end mark, followed by the record of the files tried but not renamed.
std::string EncodeEndMark(std::uint64_t tried, std::uint64_t renamed,
                          const std::vector<std::uint64_t>& notRenamed = {},
                          std::int64_t endTime = 0);

// What a journal file's bytes hold. A cut-off or damaged tail ends the read at
// the last whole record; without a whole header and batch record there is no batch.
struct TDecodedJournal {
    std::optional<TJournalBatch> Batch;
    std::size_t WholeLength = 0; // bytes up to the end of the last whole record
};
TDecodedJournal DecodeJournal(std::string_view bytes);

// Decodes a journal's bytes as they come, piece by piece, holding no more of
// them than one record. Whether a batch reached its end mark depends on every
// file record before it being whole and sound, so even a read that keeps no
// files walks them all.
class TJournalDecoder {
public:
    enum class TKeep {
        Files,      // the whole batch, as DecodeJournal gives it
        EndMarkOnly // the batch record and the end mark: Files stays empty, and
                    // the read ends at the end mark (NotRenamed, EndTime unread)
    };
    explicit TJournalDecoder(TKeep keep = TKeep::Files) : Keep(keep) {}
    // Hands each file record to visit, with where the record begins in the
    // file, and keeps none of them; the read ends after the record visit
    // answers true for, or at the end mark.
    using TFileVisit = std::function<bool(const TJournalFile& file, std::uint64_t at)>;
    explicit TJournalDecoder(TFileVisit visit)
        : Keep(TKeep::EndMarkOnly), Visit(std::move(visit)) {}

    // Takes the next bytes of the file. False once the read has ended (a
    // record damaged or out of place, or the end mark of an EndMarkOnly
    // read): later bytes would not be looked at.
    bool Take(std::string_view more);
    // What the bytes taken hold; a record not taken whole was cut off.
    TDecodedJournal Finish();

private:
    std::size_t Walk(std::string_view bytes);
    std::size_t PendingWants() const;
    bool TakeRecord(char type, std::string_view payload);

    TKeep Keep;
    TFileVisit Visit;
    bool Visited = false;    // visit answered true
    std::string Pending;     // the start of a record not yet whole
    std::size_t Decoded = 0; // bytes of whole records so far, header included
    bool HeaderRead = false; // the magic bytes
    std::optional<TJournalBatch> Batch;
    std::uint64_t FilesRead = 0;
    bool Ended = false;
};

// The file record at the start of bytes, whole and sound; nothing for any
// other bytes.
std::optional<TJournalFile> DecodeFileRecord(std::string_view bytes);

// The largest journal file a plan of this many files can make: a bigger file
// is not a journal, and is never read whole.
std::uint64_t LargestJournalFor(std::uint64_t plannedFiles, std::size_t headLength);

// The most bytes the header and batch record of a batch like this one take.
std::size_t JournalHeadBound(const TJournalBatch& batch);

} // namespace tamvolo
