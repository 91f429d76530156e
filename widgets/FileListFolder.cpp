// The file list's reading of its folder and its following of the changes
// other programs make there.

#include "ChangeDirectory.h"
#include "DirectoryReader.h"
#include "Exception.h"
#include "FileListBox.h"
#include "FileListBoxState.h"
#include "FileMask.h"
#include "FolderWatch.h"
#include "FreedMemory.h"
#include "NameCollation.h"
#include "OffGuiThread.h"
#include "Screen.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <memory>

namespace tamvolo {
namespace {

// A folder up to this size whose files are being sorted aside is indexed
// meanwhile (a few MiB); a larger one after the sort, so that the index and
// the sort's keys are never alive at once.
constexpr std::size_t IndexBesideTheSortUpTo = 250000;

// A read of the folder: the rows the list shows and the index of every entry.
struct TListedRead {
    std::shared_ptr<const TFileListing> Listing;
    std::shared_ptr<const TFolderIndex> Index;
};

// Reads, sorts and indexes the folder off the GUI thread (RunOffGuiThread):
// at a million files each of these takes longer than a frame. The read
// before (the one of the rows still shown, held here while they may go)
// sizes the new one. A read whose files are being sorted aside is only
// filtered.
TListedRead ListWithoutFreezing(std::shared_ptr<const TFolderSnapshot> read, TSortedFiles sorted,
                                std::shared_ptr<const TFolderSnapshot> before,
                                const std::string& mask, bool mayRunEvents) {
    TListedRead listed;
    RunOffGuiThread(
        [&] {
            if (!read)
                read = ReadFolder(".", before.get());
            if (sorted.valid()) {
                if (read->Size() <= IndexBesideTheSortUpTo)
                    listed.Index = std::make_shared<const TFolderIndex>(read);
                std::shared_ptr<const TFileListing> all = sorted.get();
                sorted = {};
                if (all && all->Folder == read)
                    listed.Listing = ListFiles(std::move(all), mask);
            }
            // The index after the sort: its keys and the index are never
            // alive at once (a read again at a million files peaks there).
            if (!listed.Listing)
                listed.Listing = ListFiles(read, mask);
            if (!listed.Index)
                listed.Index = std::make_shared<const TFolderIndex>(std::move(read));
        },
        mayRunEvents);
    return listed;
}

// The watch held for a scope, as it was before after it.
class TWatchHeld {
public:
    explicit TWatchHeld(TFolderWatch& watch) : Watch(watch), Was(watch.IsHeld()) { Watch.Hold(); }
    ~TWatchHeld() {
        if (!Was)
            Watch.Release();
    }
    TWatchHeld(const TWatchHeld&) = delete;
    TWatchHeld& operator=(const TWatchHeld&) = delete;

private:
    TFolderWatch& Watch;
    bool Was;
};

// The read copied once, with room for the added entries: the gone ones
// marked Gone where they were, so that every position stays, the added
// ones after them.
std::shared_ptr<TFolderSnapshot> ChangedCopy(const TFolderSnapshot& read,
                                             const std::vector<std::size_t>& gone,
                                             const std::vector<TFileListBox::TAddedEntry>& added) {
    std::size_t bytes = 0;
    for (const TFileListBox::TAddedEntry& a : added)
        bytes += a.Name->size() + 1;
    std::shared_ptr<TFolderSnapshot> changed =
        TFolderSnapshot::CopyWithRoom(read, added.size(), bytes);
    for (const std::size_t pos : gone)
        changed->Kinds[pos] = TEntryKind::Gone;
    for (const TFileListBox::TAddedEntry& a : added)
        changed->Add(*a.Name, a.Inode, a.Kind);
    return changed;
}

} // namespace

void TFileListBox::SetMask(const QString& mask) {
    if (mask == State->mask)
        return;
    State->mask = mask;
    RereadFileList();
}

void TFileListBox::SetDirectory(const std::string& directory) {
    // Names differing in letter case are different directories here. A
    // folder still awaited is not shown yet: its read is asked for now.
    if (directory == State->directory && !State->awaitingRead)
        return;
    State->directory = directory;
    State->awaitingRead = false;
    // The old folder's entries never stand for the new one, not even when
    // the new one cannot be entered: a rename would work on them.
    ClearEntries();
    RereadFileList();
}

void TFileListBox::RereadFileList() {
    // While the folder pane's read is awaited (the first show included),
    // that read lists the folder with whatever mask and font stand by then.
    if (!State->created || State->awaitingRead)
        return;
    ChangeDirectory(State->directory);
    ReadDirectory();
}

void TFileListBox::ClearEntries() {
    State->model->Replace(TFileListModel::EmptyListing());
    State->folder.reset();
    // A model reset clears the selection without telling anyone.
    State->selected.clear();
    State->selCount = 0;
}

void TFileListBox::ReadDirectory() {
    // The old rows stay in view until the new ones are ready: a read of the
    // same folder (another folder's rows went when it was chosen). A folder
    // that can be entered but not listed shows an empty list.
    // Changes told while the read runs (events keep running for a long one)
    // wait: the read sees them, and a read inside a read would follow.
    TWatchHeld held(*State->watch);
    ++State->reads;
    try {
        const TBusyCursor busy;
        std::shared_ptr<const TFolderSnapshot> read = std::move(State->offered);
        TSortedFiles sorted = std::move(State->offeredSorted);
        State->offered.reset();
        State->offeredSorted = {};
        if (State->offeredFor != State->directory || !read) {
            read.reset();
            sorted = {};
        }
        // While the new read is made beside it, only the old rows are drawn:
        // the old read's index and the preview's marks go now. At a million
        // files they are as large as the new read's own index.
        State->folder.reset();
        State->model->ClearPreview();
        TListedRead listed =
            ListWithoutFreezing(std::move(read), std::move(sorted), State->model->Listing->Folder,
                                State->mask.toStdString(), !State->inShowOrRestyle);
        ClearEntries();
        State->model->Replace(std::move(listed.Listing));
        State->folder = std::move(listed.Index);
        State->selected.assign(State->model->Listing->Count(), 0);
    } catch (...) {
        ClearEntries();
        WatchFolder();
        WriteFileEdit();
        throw;
    }
    WatchFolder();
    WriteFileEdit();
    emit FileListRead();
    ReturnFreedMemory(); // the old read, once nothing holds it
}

// Changes are followed from the read on; those of before it are in the read.
void TFileListBox::WatchFolder() {
    State->watch->Watch(State->directory);
    State->watch->Discard();
}

void TFileListBox::HoldFolderWatch(bool hold) {
    if (hold)
        State->watch->Hold();
    else
        State->watch->Release();
}

void TFileListBox::FolderWatchTold(const std::set<std::string>& names, bool whole,
                                   bool folderItself) {
    if (whole)
        FollowWholeFolder();
    else if (!names.empty())
        FollowFolderChanges(names);
    else if (folderItself)
        emit FolderChanged(); // the folder's permissions: the dry run may see otherwise
}

// Each changed name is looked at once (one lstat), its entry in the folder's
// index and its rows in the list put right; the rest of the folder is not
// read. When an entry changed, the read is copied with the old entry marked
// gone and the new one added at its end, so that every row keeps its
// position, and the index is copied with only the changed entries put right
// (at a million entries, building it again held the window for a quarter
// of a second).
void TFileListBox::FollowFolderChanges(const std::set<std::string>& names) {
    if (!State->created)
        return;
    // Changes told meanwhile wait until these are in the rows.
    TWatchHeld held(*State->watch);
    std::shared_ptr<const TFolderIndex> before = SharedFolder();
    std::shared_ptr<const TFolderSnapshot> read = before->Snapshot();
    std::vector<std::size_t> gone;
    std::vector<TAddedEntry> added;
    std::vector<TFollowedName> followed;
    for (const std::string& name : names) {
        const TEntryLook look = LookAtEntry(State->directory, name);
        const long pos = before->Find(name);
        const bool same = pos >= 0 && look.Entry &&
                          look.Entry->Inode == read->Inodes[std::size_t(pos)] &&
                          look.Entry->IsDirectory == read->IsDirectory(std::size_t(pos));
        long now = same ? pos : -1;
        if (!same && pos >= 0)
            gone.push_back(std::size_t(pos));
        if (!same && look.Entry) {
            now = long(read->Size() + added.size());
            // The kind as far as the list and the index need it; the next
            // read tells links to folders from other entries.
            added.push_back({&name, look.Entry->Inode,
                             look.Entry->IsDirectory ? TEntryKind::Directory
                             : look.ListedKind       ? TEntryKind::File
                                                     : TEntryKind::Other});
        }
        followed.push_back({&name, look.ListedKind, now});
    }
    std::shared_ptr<TFolderSnapshot> changed;
    if (!gone.empty() || !added.empty()) {
        const std::uint64_t readsBefore = State->reads;
        std::shared_ptr<const TFolderIndex> index;
        // At a million entries the copies take longer than a frame: made
        // aside, with the old rows shown meanwhile.
        RunOffGuiThread([&] {
            changed = ChangedCopy(*read, gone, added);
            index = std::make_shared<const TFolderIndex>(changed, *before);
        });
        if (State->reads != readsBefore)
            return; // read again meanwhile: the new read holds these changes
        State->folder = std::move(index);
    }
    const int scroll = verticalScrollBar()->value();
    State->restructuring = true;
    if (changed)
        State->model->EditRows(changed);
    bool rowsChanged = false;
    const std::vector<std::string> patterns = SplitMask(State->mask.toStdString());
    const TDisplayOrder order;
    for (const TFollowedName& f : followed) {
        // Listed once when any pattern of the mask matches it, as a read lists it.
        const bool wanted = f.Position >= 0 && f.ListedKind && MatchesAnyPattern(patterns, *f.Name);
        rowsChanged |=
            FollowListedRows(*f.Name, wanted, f.Position, order, changed ? changed : read);
    }
    State->model->EndEdit();
    State->restructuring = false;
    if (rowsChanged) {
        RecountSelection();
        verticalScrollBar()->setValue(scroll);
    }
    if (rowsChanged || State->model->Listing->Folder != read)
        emit FolderChanged();
    if (changed) {
        before.reset();
        read.reset();
        ReturnFreedMemory(); // the read and the index before the change
    }
}

// The row of one name: there, at its sorted place, pointing at the name's
// entry (position) while it is a file the list shows and the mask matches
// it; gone otherwise. True when a row came or went.
bool TFileListBox::FollowListedRows(const std::string& name, bool wanted, long position,
                                    const TDisplayOrder& order,
                                    const std::shared_ptr<const TFolderSnapshot>& folder) {
    const TFileListing& rows = *State->model->Listing;
    const std::string key = order.Key(name);
    const auto before = [&](std::size_t row, bool orEqual) {
        const std::string_view rowName = rows.Name(row);
        const std::string rowKey = order.Key(rowName);
        return orEqual ? !TDisplayOrder::Less(key, name, rowKey, rowName)
                       : TDisplayOrder::Less(rowKey, rowName, key, name);
    };
    // The rows holding the name: [at, end), found by halving.
    const auto boundary = [&](bool orEqual) {
        std::size_t lo = 0, hi = rows.Count();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (before(mid, orEqual))
                lo = mid + 1;
            else
                hi = mid;
        }
        return int(lo);
    };
    const int at = boundary(false);
    const int have = boundary(true) - at;
    const int want = wanted ? 1 : 0;
    const bool repoint =
        have > 0 && want > 0 && rows.Order[std::size_t(at)] != std::uint32_t(position);
    if (have == want && !repoint)
        return false;
    if (!State->model->Editing())
        State->model->EditRows(folder);
    for (int k = have; k > want; --k)
        State->model->Remove(at);
    for (int k = have; k < want; ++k)
        State->model->Insert(at, std::uint32_t(position));
    for (int k = 0; k < std::min(have, want); ++k)
        State->model->Repoint(at + k, std::uint32_t(position)); // a new file under the same name
    return have != want;
}

void TFileListBox::RecountSelection() {
    State->selected.assign(State->model->Listing->Count(), 0);
    State->selCount = 0;
    for (const QItemSelectionRange& r : selectionModel()->selection()) {
        for (int row = r.top(); row <= r.bottom(); ++row) {
            State->selected[std::size_t(row)] = 1;
            ++State->selCount;
        }
    }
}

// The kernel lost track (too many events at once) or the folder itself moved:
// the folder is read again, and the selection, focus and scroll position are
// found again by name.
void TFileListBox::FollowWholeFolder() {
    if (!State->created)
        return;
    std::set<std::string> selectedNames;
    for (int i = 0; i < Count(); ++i) {
        if (Selected(i))
            selectedNames.insert(Item(i));
    }
    const int focus = ItemIndex();
    const std::string focusName = focus >= 0 ? Item(focus) : std::string();
    const int scroll = verticalScrollBar()->value();
    try {
        RereadFileList();
    } catch (const Exception&) {
        // A folder that went away is told by the next command that needs it,
        // not by a box that nobody asked for.
        return;
    }
    QItemSelection again;
    for (int i = 0; i < Count(); ++i) {
        if (selectedNames.count(Item(i)))
            again.select(State->model->index(i), State->model->index(i));
        if (!focusName.empty() && Item(i) == focusName)
            selectionModel()->setCurrentIndex(State->model->index(i),
                                              QItemSelectionModel::NoUpdate);
    }
    if (!again.isEmpty())
        selectionModel()->select(again, QItemSelectionModel::Select);
    verticalScrollBar()->setValue(scroll);
    RememberFollowedState();
}

const TFolderIndex& TFileListBox::Folder() const {
    if (!State->folder)
        State->folder = std::make_shared<const TFolderIndex>(State->model->Listing->Folder);
    return *State->folder;
}

std::shared_ptr<const TFolderIndex> TFileListBox::SharedFolder() const {
    Folder();
    return State->folder;
}

std::shared_ptr<const TFileListing> TFileListBox::Listing() const {
    return State->model->Listing;
}

void TFileListBox::OfferFolderRead(const std::string& directory,
                                   std::shared_ptr<const TFolderSnapshot> folder,
                                   TSortedFiles sorted) {
    // Only a read that is to come takes it; kept otherwise, it would hold a
    // second copy of the folder's names for nothing.
    if (State->created && directory == State->directory && !State->awaitingRead)
        return;
    State->offeredFor = directory;
    State->offered = std::move(folder);
    State->offeredSorted = State->offered ? std::move(sorted) : TSortedFiles();
}

void TFileListBox::AwaitFolderRead() {
    State->awaitingRead = true;
}

} // namespace tamvolo
