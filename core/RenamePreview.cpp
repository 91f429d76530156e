#include "RenamePreview.h"

#include <optional>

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
// earlier files arrived at.
class TDryRun {
public:
    TDryRun(const TRenameInputs& inputs, const TFolderIndex& folder, const TPathLookup& lookup)
        : In(inputs), Folder(folder), Lookup(lookup), Freed(folder.Entries().size(), 0) {}

    TPreview Run() {
        // Arrived keys point into the items' new names: no item may move.
        Out.Items.reserve(In.Items.size());
        const bool noneSelected = NoneSelected(In);
        for (std::size_t i = 0; i < In.Items.size(); ++i) {
            if (TakesPart(In, i, noneSelected))
                Visit(i);
        }
        return std::move(Out);
    }

private:
    void Visit(std::size_t index) {
        TPreviewItem& item = Out.Items.emplace_back();
        item.Index = index;
        item.NewName = NewNameFor(In, In.Items[index]);
        item.Outcome = Decide(item, In.Items[index]);
        switch (item.Outcome) {
        case TPreviewOutcome::Renamed:
            ++Out.WillRename;
            break;
        case TPreviewOutcome::Unchanged:
            ++Out.Unchanged;
            break;
        case TPreviewOutcome::Gone:
            ++Out.Gone;
            break;
        default:
            ++Out.WillFail;
        }
    }

    TPreviewOutcome Decide(TPreviewItem& item, const std::string& name) {
        if (!Exists(name))
            return TPreviewOutcome::Gone;
        const std::string& newName = item.NewName;
        if (!IsValidNewName(newName))
            return TPreviewOutcome::InvalidName;
        const std::size_t slash = newName.rfind('/');
        if (slash == std::string::npos)
            return IntoFolder(item, name, newName);
        const std::string parent = slash == 0 ? std::string("/") : newName.substr(0, slash);
        const std::string_view base = std::string_view(newName).substr(slash + 1);
        const std::optional<TFolderId> target = Lookup.FolderAt(parent);
        if (!target)
            return TPreviewOutcome::NoSuchFolder;
        const std::optional<TFolderId>& here = HereId();
        if (here && *target == *here)
            return IntoFolder(item, name, base);
        item.MovesToOtherFolder = true;
        // A rename cannot cross devices.
        if (!here || target->Device != here->Device)
            return TPreviewOutcome::FolderRefuses;
        return IntoOtherFolder(item, name, *target, parent, base);
    }

    TPreviewOutcome IntoFolder(TPreviewItem& item, const std::string& name,
                               std::string_view newName) {
        // Checked before the folder's permissions, as the system does.
        if (newName == name)
            return TPreviewOutcome::Unchanged;
        if (const auto it = Arrived.find(newName); it != Arrived.end()) {
            item.TakenBy = In.Items[Out.Items[it->second].Index];
            return TPreviewOutcome::TakenByBatch;
        }
        const long at = Folder.Find(newName);
        if (at >= 0 && !Freed[std::size_t(at)]) {
            item.TakenBy = std::string(newName);
            return TPreviewOutcome::TakenByExisting;
        }
        if (!HereWritable())
            return TPreviewOutcome::FolderRefuses;
        Leave(name);
        Arrived.emplace(newName, Out.Items.size() - 1);
        return TPreviewOutcome::Renamed;
    }

    TPreviewOutcome IntoOtherFolder(TPreviewItem& item, const std::string& name,
                                    const TFolderId& target, const std::string& parent,
                                    std::string_view base) {
        std::string key = std::to_string(target.Device) + ":" + std::to_string(target.Inode) + "/";
        key.append(base);
        if (const auto it = ArrivedElsewhere.find(key); it != ArrivedElsewhere.end()) {
            item.TakenBy = In.Items[Out.Items[it->second].Index];
            return TPreviewOutcome::TakenByBatch;
        }
        if (Lookup.EntryAt(item.NewName)) {
            item.TakenBy = item.NewName;
            return TPreviewOutcome::TakenByExisting;
        }
        if (!HereWritable() || !Lookup.FolderWritable(parent))
            return TPreviewOutcome::FolderRefuses;
        Leave(name);
        ArrivedElsewhere.emplace(std::move(key), Out.Items.size() - 1);
        return TPreviewOutcome::Renamed;
    }

    // The batch passes over a name that is gone or is a folder.
    bool Exists(std::string_view name) const {
        if (Arrived.count(name))
            return true;
        const long at = Folder.Find(name);
        return at >= 0 && !Freed[std::size_t(at)] && !Folder.Entries()[std::size_t(at)].IsDirectory;
    }

    void Leave(std::string_view name) {
        if (const auto it = Arrived.find(name); it != Arrived.end()) {
            Arrived.erase(it);
            return;
        }
        if (const long at = Folder.Find(name); at >= 0)
            Freed[std::size_t(at)] = 1;
    }

    const std::optional<TFolderId>& HereId() {
        if (!Here)
            Here = Lookup.FolderAt(".");
        return *Here;
    }

    bool HereWritable() {
        if (!Writable)
            Writable = Lookup.FolderWritable(".");
        return *Writable;
    }

    const TRenameInputs& In;
    const TFolderIndex& Folder;
    const TPathLookup& Lookup;
    std::vector<char> Freed; // by position in the folder's entries
    std::unordered_map<std::string_view, std::size_t> Arrived; // name -> item
    std::unordered_map<std::string, std::size_t> ArrivedElsewhere;
    std::optional<std::optional<TFolderId>> Here;
    std::optional<bool> Writable;
    TPreview Out;
};

} // namespace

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

TFolderIndex::TFolderIndex(std::vector<TFolderEntry> entries) : Folder(std::move(entries)) {
    ByName.reserve(Folder.size());
    for (std::size_t i = 0; i < Folder.size(); ++i)
        ByName.emplace(Folder[i].Name, long(i));
}

long TFolderIndex::Find(std::string_view name) const {
    const auto it = ByName.find(name);
    return it == ByName.end() ? -1 : it->second;
}

TPreview PreviewRenameBatch(const TRenameInputs& inputs, const TFolderIndex& folder,
                            const TPathLookup& lookup) {
    return TDryRun(inputs, folder, lookup).Run();
}

TPreview PreviewRenameBatch(const TRenameInputs& inputs, const std::vector<TFolderEntry>& folder) {
    const TFolderIndex index(folder);
    const TDiskPathLookup lookup(inputs.Directory);
    return PreviewRenameBatch(inputs, index, lookup);
}

} // namespace tamvolo
