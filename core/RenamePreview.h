#pragma once

#include "FolderSnapshot.h"
#include "RenameRule.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tamvolo {

// What the next Rename would meet at one file.
enum class TPreviewOutcome : unsigned char {
    Renamed,         // gets its new name
    Unchanged,       // the new name is the old one
    TakenByExisting, // an entry of the folder holds the new name
    TakenByBatch,    // an earlier file of the batch takes the new name first
    InvalidName,     // empty, ".", "..", a part over 255 bytes, a NUL byte
    Gone,            // the file is no longer there: passed over silently
    NoSuchFolder,    // the new name leads into a folder that does not exist
    FolderRefuses,   // a folder of the move cannot be written
    OtherDevice,     // the new name leads onto another device
    FileImmutable,   // the file is marked immutable or append-only
    StickyFolder,    // a sticky folder keeps the file for its owner
    NoSafeRename,    // the folder's file system offers no rename that cannot replace
};

// True for the outcomes that make the rename fail.
bool IsFailure(TPreviewOutcome outcome);

struct TPreviewItem {
    std::size_t Index = 0; // into TRenameInputs::Items
    TPreviewOutcome Outcome = TPreviewOutcome::Renamed;
    std::string NewName;
    // The entry holding the new name: that name for TakenByExisting, the
    // earlier file's old name for TakenByBatch.
    std::string TakenBy;
    // The new name holds a '/' that leads out of the folder.
    bool MovesToOtherFolder = false;
};

// How many files of the batch end each way.
struct TPreviewCounts {
    std::size_t WillRename = 0;
    std::size_t WillFail = 0;
    std::size_t Unchanged = 0;
    std::size_t Gone = 0;

    void Add(TPreviewOutcome outcome);
};

// One item per file the batch works on, in list order.
struct TPreview : TPreviewCounts {
    std::vector<TPreviewItem> Items;
};

// One file the batch works on, in a few bytes: its new name and the name that
// holds it come from the rule and the list again when they are asked for.
struct TPreviewMark {
    std::uint32_t Index = 0; // into TRenameInputs::Items
    TPreviewOutcome Outcome = TPreviewOutcome::Renamed;
    bool MovesToOtherFolder = false;
    std::int32_t TakenByMark = -1; // TakenByBatch: the earlier file's mark
};

struct TPreviewMarks : TPreviewCounts {
    std::vector<TPreviewMark> Marks;
};

// Names looked up by hash in one flat table of positions.
class TNameTable {
public:
    static constexpr std::uint32_t None = 0xFFFFFFFFu;
    void Reset(std::size_t count);
    // The slot holding a value whose name equals name, or -1.
    template <typename NameOf>
    long Find(std::string_view name, std::size_t hash, NameOf nameOf) const;
    void Insert(std::size_t hash, std::uint32_t value);
    void EraseSlot(long slot);
    std::uint32_t ValueAt(long slot) const { return Slots[std::size_t(slot)].Value; }
    bool Empty() const { return Used == 0; }

private:
    static constexpr std::uint32_t Erased = 0xFFFFFFFEu;
    struct TSlot {
        std::uint32_t Hash;
        std::uint32_t Value;
    };
    std::vector<TSlot> Slots;
    std::size_t Mask = 0;
    std::size_t Used = 0;
};

// A set of name hashes that may answer yes for a name it does not hold, never
// no for one it does; small enough to stay in the processor's cache.
class TNameFilter {
public:
    void Reset(std::size_t count);
    void Add(std::size_t hash) { Bits[Bit(hash) >> 6] |= std::uint64_t(1) << (Bit(hash) & 63); }
    bool MayHold(std::size_t hash) const {
        return Bits.empty() || (Bits[Bit(hash) >> 6] >> (Bit(hash) & 63) & 1) != 0;
    }

private:
    // The table's slot comes from the low bits; the filter takes the high ones.
    std::size_t Bit(std::size_t hash) const { return (hash >> 32 ^ hash >> 11) & Mask; }
    std::vector<std::uint64_t> Bits;
    std::size_t Mask = 0;
};

// The entries of a folder, looked up by name; built once per read of the
// folder and kept for every dry run until the next one. It shares the read
// with the file list: positions are the snapshot's.
class TFolderIndex {
public:
    explicit TFolderIndex(std::shared_ptr<const TFolderSnapshot> folder);
    explicit TFolderIndex(const std::vector<TFolderEntry>& entries = {});
    TFolderIndex(const TFolderIndex&) = delete;
    TFolderIndex& operator=(const TFolderIndex&) = delete;

    std::size_t Size() const { return Folder->Size(); }
    std::string_view NameAt(std::size_t pos) const { return Folder->Names[pos]; }
    std::uint64_t InodeAt(std::size_t pos) const { return Folder->Inodes[pos]; }
    const std::shared_ptr<const TFolderSnapshot>& Snapshot() const { return Folder; }
    // Whether the entry at a position is a folder; one byte a position, small
    // enough to stay in the cache when looked at in list order.
    bool IsDirectoryAt(std::size_t pos) const { return Folder->IsDirectory(pos); }
    // Position in the snapshot, or -1.
    long Find(std::string_view name) const;
    long Find(std::string_view name, std::size_t hash) const;
    // False when no entry has the name: a look at a small bit table that
    // spares most lookups of names the folder does not hold.
    bool MayHold(std::size_t hash) const { return Filter.MayHold(hash); }
    // Each name's position, or -1; made once per read of the folder so that
    // a dry run need not look the listed names up again. Names that view a
    // listing of the same read are not looked up at all.
    std::vector<std::int32_t> PositionsOf(const TNameList& names) const;

private:
    void Build();
    std::shared_ptr<const TFolderSnapshot> Folder;
    TNameTable ByName;
    TNameFilter Filter;
};

std::size_t HashName(std::string_view name);

// The batch walked without touching anything: the same selection rule, prefix
// test, new names and order, each file meeting the folder as the files before
// it left it. Every file's own outcome is given, as if All had been answered
// at the first failure. New names that lead out of the folder are looked up
// through lookup, relative to the listed folder.
TPreview PreviewRenameBatch(const TRenameInputs& inputs, const TFolderIndex& folder,
                            const TPathLookup& lookup);
// The same over a snapshot, looking past the folder on the disk.
TPreview PreviewRenameBatch(const TRenameInputs& inputs, const std::vector<TFolderEntry>& folder);

// The same walk in its compact form, for a list of any length.
// itemPositions, when given, is folder.PositionsOf(inputs.Items).
TPreviewMarks PreviewMarks(const TRenameInputs& inputs, const TFolderIndex& folder,
                           const TPathLookup& lookup,
                           const std::vector<std::int32_t>* itemPositions = nullptr);
// The same walk over the items [first, end) alone, as if the files before
// first took no part: what the rows in view show at once while the whole
// walk of a long list runs.
TPreviewMarks PreviewMarksOfRange(const TRenameInputs& inputs, const TFolderIndex& folder,
                                  const TPathLookup& lookup,
                                  const std::vector<std::int32_t>* itemPositions, std::size_t first,
                                  std::size_t end);
// The entry of the folder that holds a new name found taken by an existing
// entry: the name's last part, or the whole path for a move elsewhere.
std::string_view ExistingEntryName(std::string_view newName, bool movesToOtherFolder);

} // namespace tamvolo
