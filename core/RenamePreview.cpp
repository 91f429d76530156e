#include "RenamePreview.h"

#include "AsciiCase.h"
#include "FileRoutines.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>

namespace tamvolo {
namespace {

// Linux limits: one part of a path, and a whole path with its closing NUL.
constexpr std::size_t MaxNamePart = 255;
constexpr std::size_t MaxPath = 4096;

bool IsValidNewName(const std::string& name) {
    if (name.empty() || name.size() >= MaxPath || name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const std::size_t end = slash == std::string::npos ? name.size() : slash;
        if (end - start > MaxNamePart)
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    const std::string_view last = std::string_view(name).substr(start);
    return !last.empty() && last != "." && last != "..";
}

// The walk keeps the folder as the files before the current one left it:
// the snapshot's entries minus those renamed away, plus the names that
// earlier files arrived at. Flat tables and one buffer for the arrived names
// keep a walk over 100,000 files free of an allocation per file.
class TDryRun {
public:
    // visits: how many items the walk goes over at most; its tables are sized for them.
    TDryRun(const TRenameInputs& inputs, const TFolderIndex& folder, const TPathLookup& lookup,
            const std::vector<std::int32_t>* itemPositions, std::size_t visits)
        : In(inputs), Folder(folder), Lookup(lookup), ItemPositions(itemPositions),
          Freed(folder.Size(), 0) {
        Fold = lookup.FolderIgnoresCase();
        if (Fold)
            FoldFolder();
        TrackArrivals = Fold || ArrivalsCanMeet();
        if (TrackArrivals) {
            Arrived.Reset(visits);
            ArrivedFilter.Reset(visits);
        }
        Out.Marks.reserve(visits);
        ArrivedNames.reserve(visits);
    }

    TPreviewMarks Run(std::size_t first, std::size_t end, const std::atomic<bool>* stop = nullptr) {
        Impossible = !Lookup.RenameImpossibleReason().empty();
        const bool noneSelected = NoneSelected(In);
        for (std::size_t i = first; i < std::min(end, In.Items.size()); ++i) {
            if (stop && i % StopCheckEvery == 0 && stop->load(std::memory_order_relaxed))
                break;
            if (TakesPart(In, i, noneSelected))
                Visit(i);
        }
        return std::move(Out);
    }

private:
    // Often enough that a stopped walk of a million files ends within
    // milliseconds, rarely enough to cost nothing.
    static constexpr std::size_t StopCheckEvery = 1024;

    // With the case as it is and the find prefix matched exactly and taken
    // off whole, distinct names give distinct new names: no file can meet a
    // name an earlier file arrived at, nor find itself among them when every
    // listed name was found in the folder. The walk then keeps no arrivals.
    bool ArrivalsCanMeet() const {
        const std::string& find = In.FindPrefix;
        const bool hasLetter =
            std::any_of(find.begin(), find.end(), [](char c) { return IsAsciiLetter(c); });
        if (In.CaseChoice != TCaseChoice::AsIs || find.size() > 255 ||
            (In.IgnoreCase && hasLetter) || !ItemPositions)
            return true;
        return std::any_of(ItemPositions->begin(), ItemPositions->end(),
                           [](std::int32_t pos) { return pos < 0; });
    }

    struct TNameRef {
        std::uint32_t Offset = 0;
        std::uint32_t Length = 0;
    };

    std::string_view ArrivedName(std::uint32_t mark) const {
        const TNameRef& r = ArrivedNames[mark];
        return std::string_view(Arena).substr(r.Offset, r.Length);
    }
    long FindArrived(std::string_view name, std::size_t hash) const {
        if (Arrived.Empty() || !ArrivedFilter.MayHold(hash))
            return -1;
        return Arrived.Find(name, hash, [this](std::uint32_t v) { return ArrivedName(v); });
    }

    void Visit(std::size_t index) {
        TPreviewMark& mark = Out.Marks.emplace_back();
        mark.Index = std::uint32_t(index);
        ArrivedNames.emplace_back();
        mark.Outcome = Decide(mark, index);
        Out.Add(mark.Outcome);
    }

    // Where the current file stands: among the arrivals, or an entry of the
    // snapshot.
    struct TPlace {
        long ArrivedSlot = -1;
        long FolderPos = -1;
    };

    // No earlier file can have arrived at a name the folder still holds, so a
    // listed name found in the folder at its read needs no lookup here.
    void Locate(std::size_t index, std::string_view name) {
        if (ItemPositions) {
            const std::int32_t pos = (*ItemPositions)[index];
            if (pos >= 0 && !Freed[std::size_t(pos)]) {
                Here.ArrivedSlot = -1;
                Here.FolderPos = pos;
                return;
            }
        }
        if (Fold) {
            const std::string key = AnsiLowerCaseFileName(std::string(name));
            const std::size_t hash = HashName(key);
            Here.ArrivedSlot = FindArrived(key, hash);
            Here.FolderPos = Here.ArrivedSlot >= 0 ? -1 : FindInFolder(name);
            return;
        }
        const std::size_t hash = HashName(name);
        Here.ArrivedSlot = FindArrived(name, hash);
        Here.FolderPos = Here.ArrivedSlot >= 0 ? -1 : Folder.Find(name, hash);
    }

    // Where the folder ignores letter case every name is looked up in one
    // case, among the folder's names kept in the same order in that case.
    void FoldFolder() {
        const TFolderSnapshot& from = *Folder.Snapshot();
        auto folded = std::make_shared<TFolderSnapshot>();
        folded->Names.Reserve(from.Size(), 0);
        for (std::size_t pos = 0; pos < from.Size(); ++pos)
            folded->Names.Add(AnsiLowerCaseFileName(std::string(from.Names[pos])));
        folded->Inodes = from.Inodes;
        folded->Kinds = from.Kinds;
        Folded.emplace(std::move(folded));
    }
    long FindInFolder(std::string_view name) const {
        const long exact = Folder.Find(name);
        return exact >= 0 ? exact : Folded->Find(AnsiLowerCaseFileName(std::string(name)));
    }

    TPreviewOutcome Decide(TPreviewMark& mark, std::size_t index) {
        const std::string_view name = In.Items[index];
        Locate(index, name);
        // The batch passes over a name that is gone or is a folder.
        const bool exists =
            Here.ArrivedSlot >= 0 || (Here.FolderPos >= 0 && !Freed[std::size_t(Here.FolderPos)] &&
                                      !Folder.IsDirectoryAt(std::size_t(Here.FolderPos)));
        if (!exists)
            return TPreviewOutcome::Gone;
        NewNameInto(In, name, NewName);
        if (!IsValidNewName(NewName))
            return TPreviewOutcome::InvalidName;
        const std::size_t slash = NewName.rfind('/');
        if (slash == std::string::npos)
            return IntoFolder(mark, name, NewName);
        const std::string parent = slash == 0 ? std::string("/") : NewName.substr(0, slash);
        const std::string_view base = std::string_view(NewName).substr(slash + 1);
        const std::optional<TFolderId> target = Lookup.FolderAt(parent);
        if (!target)
            return TPreviewOutcome::NoSuchFolder;
        const std::optional<TFolderId>& here = HereId();
        if (here && *target == *here)
            return IntoFolder(mark, name, base);
        mark.MovesToOtherFolder = true;
        // A rename cannot cross devices.
        if (!here || target->Device != here->Device)
            return TPreviewOutcome::OtherDevice;
        return IntoOtherFolder(mark, *target, parent, base);
    }

    TPreviewOutcome IntoFolder(TPreviewMark& mark, std::string_view name,
                               std::string_view newName) {
        // Checked before the folder's permissions, as the system does.
        if (newName == name)
            return TPreviewOutcome::Unchanged;
        // Where case is ignored, a name differing only in case from the
        // file's own is the file itself: a case-only rename.
        std::string folded;
        if (Fold)
            newName = folded = AnsiLowerCaseFileName(std::string(newName));
        const std::size_t hash = HashName(newName);
        if (const long slot = FindArrived(newName, hash); slot >= 0 && slot != Here.ArrivedSlot) {
            mark.TakenByMark = std::int32_t(Arrived.ValueAt(slot));
            return TPreviewOutcome::TakenByBatch;
        }
        const long at = Fold ? Folded->Find(newName, hash) : Folder.Find(newName, hash);
        if (at >= 0 && !Freed[std::size_t(at)] && !(Fold && at == Here.FolderPos))
            return TPreviewOutcome::TakenByExisting;
        if (const TPreviewOutcome refused = Refusal(name); refused != TPreviewOutcome::Renamed)
            return refused;
        Leave();
        if (!TrackArrivals)
            return TPreviewOutcome::Renamed;
        const std::uint32_t self = std::uint32_t(Out.Marks.size() - 1);
        ArrivedNames[self] = {std::uint32_t(Arena.size()), std::uint32_t(newName.size())};
        Arena.append(newName);
        Arrived.Insert(hash, self);
        ArrivedFilter.Add(hash);
        return TPreviewOutcome::Renamed;
    }

    TPreviewOutcome IntoOtherFolder(TPreviewMark& mark, const TFolderId& target,
                                    const std::string& parent, std::string_view base) {
        std::string key = std::to_string(target.Device) + ":" + std::to_string(target.Inode) + "/";
        key.append(base);
        if (const auto it = ArrivedElsewhere.find(key); it != ArrivedElsewhere.end()) {
            mark.TakenByMark = std::int32_t(it->second);
            return TPreviewOutcome::TakenByBatch;
        }
        if (Lookup.EntryAt(NewName))
            return TPreviewOutcome::TakenByExisting;
        if (!Lookup.FolderWritable(parent))
            return TPreviewOutcome::FolderRefuses;
        if (const TPreviewOutcome refused = Refusal(In.Items[mark.Index]);
            refused != TPreviewOutcome::Renamed)
            return refused;
        Leave();
        ArrivedElsewhere.emplace(std::move(key), Out.Marks.size() - 1);
        return TPreviewOutcome::Renamed;
    }

    // The current file's name is free from now on.
    void Leave() {
        if (Here.ArrivedSlot >= 0)
            Arrived.EraseSlot(Here.ArrivedSlot);
        else if (Here.FolderPos >= 0)
            Freed[std::size_t(Here.FolderPos)] = 1;
    }

    const std::optional<TFolderId>& HereId() {
        if (!HereFolder)
            HereFolder = Lookup.FolderAt(".");
        return *HereFolder;
    }

    // Why the folder or the file itself refuses a rename the names allow;
    // Renamed when nothing does.
    TPreviewOutcome Refusal(std::string_view name) {
        if (!HereWritable())
            return TPreviewOutcome::FolderRefuses;
        if (Impossible)
            return TPreviewOutcome::NoSafeRename;
        switch (Lookup.FileProtection(std::string(name))) {
        case TPathLookup::TProtection::Immutable:
            return TPreviewOutcome::FileImmutable;
        case TPathLookup::TProtection::Sticky:
            return TPreviewOutcome::StickyFolder;
        default:
            return TPreviewOutcome::Renamed;
        }
    }

    bool HereWritable() {
        if (!Writable)
            Writable = Lookup.FolderWritable(".");
        return *Writable;
    }

    const TRenameInputs& In;
    const TFolderIndex& Folder;
    const TPathLookup& Lookup;
    const std::vector<std::int32_t>* ItemPositions;
    std::vector<char> Freed;   // by position in the folder's entries
    TNameTable Arrived;        // names earlier files arrived at -> their marks
    TNameFilter ArrivedFilter; // every name ever put in Arrived
    bool TrackArrivals = true;
    bool Fold = false;                  // the folder ignores letter case
    bool Impossible = false;            // no rename can be made safely in the folder
    std::optional<TFolderIndex> Folded; // the folder's names in one case
    std::vector<TNameRef> ArrivedNames; // by mark, into Arena
    std::string Arena;
    std::unordered_map<std::string, std::size_t> ArrivedElsewhere;
    std::optional<std::optional<TFolderId>> HereFolder;
    std::optional<bool> Writable;
    TPlace Here;
    std::string NewName; // the current file's, its buffer reused
    TPreviewMarks Out;
};

} // namespace

void TPreviewCounts::Add(TPreviewOutcome outcome) {
    switch (outcome) {
    case TPreviewOutcome::Renamed:
        ++WillRename;
        break;
    case TPreviewOutcome::Unchanged:
        ++Unchanged;
        break;
    case TPreviewOutcome::Gone:
        ++Gone;
        break;
    default:
        ++WillFail;
    }
}

bool IsFailure(TPreviewOutcome outcome) {
    switch (outcome) {
    case TPreviewOutcome::Renamed:
    case TPreviewOutcome::Unchanged:
    case TPreviewOutcome::Gone:
        return false;
    default:
        return true;
    }
}

std::string_view ExistingEntryName(std::string_view newName, bool movesToOtherFolder) {
    if (movesToOtherFolder)
        return newName;
    const std::size_t slash = newName.rfind('/');
    return slash == std::string_view::npos ? newName : newName.substr(slash + 1);
}

TPreviewMarks PreviewMarks(const TRenameInputs& inputs, const TFolderIndex& folder,
                           const TPathLookup& lookup,
                           const std::vector<std::int32_t>* itemPositions,
                           const std::atomic<bool>* stop) {
    return TDryRun(inputs, folder, lookup, itemPositions, inputs.Items.size())
        .Run(0, inputs.Items.size(), stop);
}

TPreviewMarks PreviewMarksOfRange(const TRenameInputs& inputs, const TFolderIndex& folder,
                                  const TPathLookup& lookup,
                                  const std::vector<std::int32_t>* itemPositions, std::size_t first,
                                  std::size_t end) {
    end = std::min(end, inputs.Items.size());
    first = std::min(first, end);
    return TDryRun(inputs, folder, lookup, itemPositions, end - first).Run(first, end);
}

TPreview PreviewRenameBatch(const TRenameInputs& inputs, const TFolderIndex& folder,
                            const TPathLookup& lookup) {
    const std::vector<std::int32_t> positions = folder.PositionsOf(inputs.Items);
    const TPreviewMarks marks = PreviewMarks(inputs, folder, lookup, &positions);
    TPreview preview;
    static_cast<TPreviewCounts&>(preview) = marks;
    preview.Items.reserve(marks.Marks.size());
    for (const TPreviewMark& m : marks.Marks) {
        TPreviewItem& item = preview.Items.emplace_back();
        item.Index = m.Index;
        item.Outcome = m.Outcome;
        item.MovesToOtherFolder = m.MovesToOtherFolder;
        item.NewName = NewNameFor(inputs, inputs.Items[m.Index]);
        if (m.Outcome == TPreviewOutcome::TakenByBatch)
            item.TakenBy = std::string(inputs.Items[marks.Marks[std::size_t(m.TakenByMark)].Index]);
        else if (m.Outcome == TPreviewOutcome::TakenByExisting)
            item.TakenBy = std::string(ExistingEntryName(item.NewName, m.MovesToOtherFolder));
    }
    return preview;
}

TPreview PreviewRenameBatch(const TRenameInputs& inputs, const std::vector<TFolderEntry>& folder) {
    const TFolderIndex index(folder);
    const TDiskPathLookup lookup(inputs.Directory);
    return PreviewRenameBatch(inputs, index, lookup);
}

} // namespace tamvolo
