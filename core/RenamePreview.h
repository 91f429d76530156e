#pragma once

#include "FolderSnapshot.h"
#include "NameIndex.h"
#include "RenameRule.h"

#include <atomic>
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
// itemPositions, when given, is folder.PositionsOf(inputs.Items). When stop,
// if given, turns true the walk ends early with the marks made so far: a
// walk whose result nobody wants lets go of the read it holds at once.
TPreviewMarks PreviewMarks(const TRenameInputs& inputs, const TFolderIndex& folder,
                           const TPathLookup& lookup,
                           const std::vector<std::int32_t>* itemPositions = nullptr,
                           const std::atomic<bool>* stop = nullptr);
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
