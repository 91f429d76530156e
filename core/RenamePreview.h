#pragma once

#include "FolderSnapshot.h"
#include "RenameRule.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tamvolo {

// What the next Rename would meet at one file.
enum class TPreviewOutcome {
    Renamed,         // gets its new name
    Unchanged,       // the new name is the old one
    TakenByExisting, // an entry of the folder holds the new name
    TakenByBatch,    // an earlier file of the batch takes the new name first
    InvalidName,     // empty, ".", "..", a part over 255 bytes, a NUL byte
    Gone,            // the file is no longer there: passed over silently
    NoSuchFolder,    // the new name leads into a folder that does not exist
    FolderRefuses,   // a folder of the move cannot be written, or lies on another device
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

// One item per file the batch works on, in list order.
struct TPreview {
    std::vector<TPreviewItem> Items;
    std::size_t WillRename = 0;
    std::size_t WillFail = 0;
    std::size_t Unchanged = 0;
    std::size_t Gone = 0;
};

// The entries of a folder, looked up by name; built once per read of the
// folder and kept for every dry run until the next one.
class TFolderIndex {
public:
    explicit TFolderIndex(std::vector<TFolderEntry> entries = {});
    TFolderIndex(const TFolderIndex&) = delete;
    TFolderIndex& operator=(const TFolderIndex&) = delete;

    const std::vector<TFolderEntry>& Entries() const { return Folder; }
    // Position in Entries(), or -1.
    long Find(std::string_view name) const;

private:
    std::vector<TFolderEntry> Folder;
    std::unordered_map<std::string_view, long> ByName;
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

} // namespace tamvolo
