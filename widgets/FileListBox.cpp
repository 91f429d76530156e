#include "FileListBox.h"

#include "ChangeDirectory.h"
#include "Colors.h"
#include "Dialogs.h"
#include "DirectoryListBox.h"
#include "DirectoryReader.h"
#include "Exception.h"
#include "FileMask.h"
#include "FileRoutines.h"
#include "FolderWatch.h"
#include "NameCollation.h"
#include "OffGuiThread.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDrag>
#include <QEvent>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace tamvolo {
namespace {

// What a failure is told as: in the status line, the failing item's tooltip
// and its accessible text.
QString FailureText(TPreviewOutcome outcome, const std::string& takenBy) {
    switch (outcome) {
    case TPreviewOutcome::TakenByExisting:
        return TFileListBox::tr("Cannot rename: %1 already exists").arg(DisplayFileName(takenBy));
    case TPreviewOutcome::TakenByBatch:
        return TFileListBox::tr("Cannot rename: %1 is renamed to that name first")
            .arg(DisplayFileName(takenBy));
    case TPreviewOutcome::InvalidName:
        return TFileListBox::tr("Cannot rename: the new name is not a valid file name");
    case TPreviewOutcome::NoSuchFolder:
        return TFileListBox::tr("Cannot rename: the folder of the new name does not exist");
    case TPreviewOutcome::FolderRefuses:
        return TFileListBox::tr("Cannot rename: the folder does not allow it");
    case TPreviewOutcome::OtherDevice:
        return TFileListBox::tr("Cannot rename: the new name lies on another device");
    case TPreviewOutcome::FileImmutable:
        return TFileListBox::tr("Cannot rename: the file is marked immutable or append-only");
    case TPreviewOutcome::StickyFolder:
        return TFileListBox::tr("Cannot rename: the folder is sticky and the file belongs to "
                                "another user");
    case TPreviewOutcome::NoSafeRename:
        return TFileListBox::tr("Cannot rename: this file system offers no rename that cannot "
                                "replace a file");
    default:
        return {};
    }
}

// The failure in a word or two, drawn in the row itself so that it shows
// without colour and on a selected row.
QString FailureWord(TPreviewOutcome outcome) {
    switch (outcome) {
    case TPreviewOutcome::TakenByExisting:
        return TFileListBox::tr("exists");
    case TPreviewOutcome::TakenByBatch:
        return TFileListBox::tr("taken");
    case TPreviewOutcome::InvalidName:
        return TFileListBox::tr("invalid");
    case TPreviewOutcome::NoSuchFolder:
        return TFileListBox::tr("no folder");
    case TPreviewOutcome::FolderRefuses:
    case TPreviewOutcome::FileImmutable:
    case TPreviewOutcome::StickyFolder:
        return TFileListBox::tr("not allowed");
    case TPreviewOutcome::OtherDevice:
        return TFileListBox::tr("other device");
    case TPreviewOutcome::NoSafeRename:
        return TFileListBox::tr("no safe rename");
    default:
        return {};
    }
}

std::shared_ptr<const TFileListing> EmptyListing() {
    auto listing = std::make_shared<TFileListing>();
    listing->Folder = std::make_shared<TFolderSnapshot>();
    return listing;
}

class TFileListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(Listing->Count());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(Listing->Count()))
            return {};
        // Texts are made for the rows drawn only: a million names keep no
        // text each.
        const std::string_view name = Listing->Name(std::size_t(index.row()));
        if (role == Qt::DisplayRole)
            return DisplayFileName(name);
        // Asked only for the rows in view, so a preview of many files costs
        // its texts only where they are seen.
        const TPreviewMark* mark = PreviewAt(index.row());
        if (!mark)
            return {};
        const bool fails = IsFailure(mark->Outcome);
        const bool renamed = fails || mark->Outcome == TPreviewOutcome::Renamed;
        switch (role) {
        case TFileListBox::NewNameRole:
            return renamed ? QVariant(DisplayFileName(NewNameFor(Rule, name))) : QVariant();
        case TFileListBox::PreviewFailureRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            return fails ? QVariant(FailureText(mark->Outcome, TakenBy(*mark))) : QVariant();
        case TFileListBox::FailureWordRole:
            return fails ? QVariant(FailureWord(mark->Outcome)) : QVariant();
        case Qt::AccessibleTextRole:
            if (fails)
                return TFileListBox::tr("%1: %2").arg(DisplayFileName(name),
                                                      FailureText(mark->Outcome, TakenBy(*mark)));
            if (renamed)
                return TFileListBox::tr("%1: new name %2")
                    .arg(DisplayFileName(name), DisplayFileName(NewNameFor(Rule, name)));
            return {};
        case Qt::ForegroundRole:
            return fails ? QVariant(Colors.Failure) : QVariant();
        default:
            return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
    }
    void Replace(std::shared_ptr<const TFileListing> listing) {
        beginResetModel();
        Listing = std::move(listing);
        Marks = {};
        RowItem.clear();
        endResetModel();
    }
    // Rows come and go one by one, as the folder changes on the disk; the
    // view keeps its selection and scroll position. The rows are edited in
    // a copy of the listing over the changed read (a walk of the preview may
    // still hold the old one); its rows keep their positions, as the changed
    // read keeps every old entry where it was. The preview's marks are of
    // the rows as they were: they go, and a new preview follows.
    void EditRows(std::shared_ptr<const TFolderSnapshot> folder) {
        auto editable = std::make_shared<TFileListing>(*Listing);
        editable->Folder = std::move(folder);
        Editable = editable;
        Listing = std::move(editable);
    }
    void EndEdit() { Editable.reset(); }
    bool Editing() const { return Editable != nullptr; }
    void Insert(int row, std::uint32_t position) {
        DropMarks();
        beginInsertRows({}, row, row);
        Editable->Order.insert(Editable->Order.begin() + row, position);
        endInsertRows();
    }
    void Remove(int row) {
        DropMarks();
        beginRemoveRows({}, row, row);
        Editable->Order.erase(Editable->Order.begin() + row);
        endRemoveRows();
    }
    // The same name, another entry (a file made again under it).
    void Repoint(int row, std::uint32_t position) { Editable->Order[std::size_t(row)] = position; }

    void SetPreview(TPreviewMarks marks, const TRenameInputs& inputs, const QPalette& palette) {
        TPreviewMarks oldMarks = std::move(Marks);
        std::vector<int> oldRowItem = std::move(RowItem);
        const bool sameRule = Rule.FindPrefix == inputs.FindPrefix &&
                              Rule.ReplacePrefix == inputs.ReplacePrefix &&
                              Rule.CaseChoice == inputs.CaseChoice;
        Marks = std::move(marks);
        Rule.FindPrefix = inputs.FindPrefix;
        Rule.ReplacePrefix = inputs.ReplacePrefix;
        Rule.CaseChoice = inputs.CaseChoice;
        Rule.IgnoreCase = inputs.IgnoreCase;
        Colors = PreviewColorsFor(palette);
        RowItem.assign(Listing->Count(), -1);
        for (std::size_t k = 0; k < Marks.Marks.size(); ++k) {
            // A name listed twice shows the first outcome: the batch meets it there first.
            int& slot = RowItem[Marks.Marks[k].Index];
            if (slot < 0)
                slot = int(k);
        }
        ReportChangedRows(oldMarks, oldRowItem, sameRule);
    }
    void SetPalette(const QPalette& palette) {
        Colors = PreviewColorsFor(palette);
        if (HasPreview())
            ChangedAll();
    }
    void ClearPreview() {
        if (RowItem.empty())
            return;
        const TPreviewMarks oldMarks = std::move(Marks);
        const std::vector<int> oldRowItem = std::move(RowItem);
        Marks = {};
        RowItem.clear();
        ReportChangedRows(oldMarks, oldRowItem, true);
    }
    bool HasPreview() const { return !RowItem.empty(); }
    void ChangedAll() {
        if (Listing->Count() > 0)
            emit dataChanged(index(0), index(int(Listing->Count()) - 1));
    }

    // The rows over one read of the folder, shared with the preview and the batch.
    std::shared_ptr<const TFileListing> Listing = EmptyListing();

private:
    std::shared_ptr<TFileListing> Editable; // the listing being edited, or null
    void DropMarks() {
        Marks = {};
        RowItem.clear();
    }
    const TPreviewMark* PreviewAt(int row) const {
        if (std::size_t(row) >= RowItem.size() || RowItem[std::size_t(row)] < 0)
            return nullptr;
        return &Marks.Marks[std::size_t(RowItem[std::size_t(row)])];
    }
    std::string TakenBy(const TPreviewMark& mark) const {
        if (mark.Outcome == TPreviewOutcome::TakenByBatch)
            return std::string(Listing->Name(Marks.Marks[std::size_t(mark.TakenByMark)].Index));
        if (mark.Outcome != TPreviewOutcome::TakenByExisting)
            return {};
        const std::string newName = NewNameFor(Rule, Listing->Name(mark.Index));
        return std::string(ExistingEntryName(newName, mark.MovesToOtherFolder));
    }
    // What a row shows of the preview: nothing, or its new name with an
    // outcome (the failing ones in red, with the name that holds the new one).
    struct TShown {
        bool Any = false;
        TPreviewOutcome Outcome = TPreviewOutcome::Renamed;
        std::int64_t TakerRow = -1; // the earlier file that takes the new name first
    };
    static TShown ShownAt(const TPreviewMarks& marks, const std::vector<int>& rowItem,
                          std::size_t row) {
        if (row >= rowItem.size() || rowItem[row] < 0)
            return {};
        const TPreviewMark& m = marks.Marks[std::size_t(rowItem[row])];
        const bool fails = IsFailure(m.Outcome);
        if (!fails && m.Outcome != TPreviewOutcome::Renamed)
            return {};
        const std::int64_t taker =
            m.TakenByMark >= 0 ? std::int64_t(marks.Marks[std::size_t(m.TakenByMark)].Index) : -1;
        return {true, m.Outcome, taker};
    }
    // Tells the views of the rows whose text changed, in runs of rows, so
    // that a keystroke that changes a few rows of a long list does not make
    // every row news. Many scattered runs are told as one span.
    void ReportChangedRows(const TPreviewMarks& oldMarks, const std::vector<int>& oldRowItem,
                           bool sameRule) {
        const std::size_t rows = Listing->Count();
        std::vector<std::pair<std::size_t, std::size_t>> runs;
        constexpr std::size_t MaxRuns = 64;
        for (std::size_t row = 0; row < rows; ++row) {
            const TShown before = ShownAt(oldMarks, oldRowItem, row);
            const TShown after = ShownAt(Marks, RowItem, row);
            bool changed = before.Any != after.Any;
            if (!changed && after.Any)
                changed = !sameRule || before.Outcome != after.Outcome ||
                          before.TakerRow != after.TakerRow;
            if (!changed)
                continue;
            if (!runs.empty() && runs.back().second == row)
                runs.back().second = row + 1;
            else
                runs.emplace_back(row, row + 1);
        }
        if (runs.size() > MaxRuns)
            runs = {{runs.front().first, runs.back().second}};
        for (const auto& [first, end] : runs)
            emit dataChanged(index(int(first)), index(int(end) - 1));
    }

    TPreviewMarks Marks;
    TRenameInputs Rule;       // the prefixes and case choice the marks were made with
    std::vector<int> RowItem; // row -> preview item, -1 for none
    TPreviewColors Colors;
};

// With a preview, a row holds the old name, an arrow, the new name and, for a
// failure, a short word; the old name gives way first (cut in its middle, so
// that its start and its extension stay), then the new name. Without one the
// row is the plain item of the view.
class TPreviewDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant newName = index.data(TFileListBox::NewNameRole);
        if (!newName.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        text.adjust(margin, 0, -margin, 0);
        // A row as wide as the longest name reaches past the pane: the part
        // in view is what there is room for.
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
            text.setRight(std::min(text.right(), view->viewport()->width() - 1 - margin));
        const QString oldName = opt.text;
        // The style draws the row's background, selection and focus mark; the texts are ours.
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const bool selected = opt.state & QStyle::State_Selected;
        const QString word = index.data(TFileListBox::FailureWordRole).toString();
        const TPreviewColors colors = PreviewColorsFor(opt.palette);
        const QColor plain =
            opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QColor quiet = selected ? plain : word.isEmpty() ? colors.NewName : colors.Failure;
        const QColor oldColor = selected || word.isEmpty() ? plain : colors.Failure;

        const QFontMetrics& fm = opt.fontMetrics;
        const QString arrow = QStringLiteral(" \u2192 ");
        const QString mark = word.isEmpty() ? QString() : QStringLiteral("  \u2717 ") + word;
        const int arrowWidth = fm.horizontalAdvance(arrow);
        const int markWidth = fm.horizontalAdvance(mark);
        const int oldWidth = fm.horizontalAdvance(oldName);
        const int newWidth = fm.horizontalAdvance(newName.toString());
        // A few letters of the old name stay, enough to tell rows apart.
        const TPreviewRowFit fit =
            FitPreviewRow(oldWidth, newWidth, arrowWidth + markWidth,
                          fm.horizontalAdvance(QStringLiteral("MM\u2026M")), text.width());
        const int oldShown = fit.OldWidth;
        const int newShown = fit.NewWidth;
        painter->save();
        painter->setFont(opt.font);
        painter->setClipRect(text);
        int x = text.left();
        const auto draw = [&](const QString& s, int width, const QColor& color, bool cut) {
            painter->setPen(color);
            const QString shown = cut ? fm.elidedText(s, Qt::ElideMiddle, width) : s;
            painter->drawText(QRect(x, text.top(), width, text.height()),
                              Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
            x += width;
        };
        draw(oldName, oldShown, oldColor, oldShown < oldWidth);
        draw(arrow, arrowWidth, quiet, false);
        draw(newName.toString(), newShown, quiet, newShown < newWidth);
        if (!mark.isEmpty())
            draw(mark, markWidth, quiet, false);
        painter->restore();
    }
};

// A read of the folder: the rows the list shows and the index of every entry.
struct TListedRead {
    std::shared_ptr<const TFileListing> Listing;
    std::shared_ptr<const TFolderIndex> Index;
};

// Reads, sorts and indexes the folder off the GUI thread (RunOffGuiThread):
// at a million files each of these takes longer than a frame.
TListedRead ListWithoutFreezing(std::shared_ptr<const TFolderSnapshot> read,
                                const std::string& mask, bool mayRunEvents) {
    TListedRead listed;
    RunOffGuiThread(
        [&] {
            if (!read)
                read = ReadFolder(".");
            listed.Listing = ListFiles(read, mask);
            listed.Index = std::make_shared<const TFolderIndex>(std::move(read));
        },
        mayRunEvents);
    return listed;
}

// The hourglass for the length of a read, given back also when it fails.
class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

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

} // namespace

TPreviewRowFit FitPreviewRow(int oldWidth, int newWidth, int fixed, int least, int room) {
    if (oldWidth + newWidth + fixed <= room)
        return {oldWidth, newWidth};
    const int oldShown = std::max(std::min(oldWidth, least), room - fixed - newWidth);
    return {oldShown, std::max(0, std::min(newWidth, room - fixed - oldShown))};
}

struct TFileListBox::TState {
    TFileListModel* model = nullptr;
    // Selected flags kept in step with the selection model's changes, so the
    // rename batch's Selected(i) for every i and SelCount stay cheap however
    // scattered the selection is.
    std::vector<char> selected;
    int selCount = 0;
    std::string directory;
    QString mask = QStringLiteral("*.*");
    QLineEdit* edit = nullptr;
    TDirectoryListBox* dirList = nullptr;
    bool created = false;
    // What the mask field was last made to follow: the focused entry and
    // whether it was selected.
    int lastWrittenFocus = -1;
    bool lastWrittenSelected = false;
    int itemHeight = 0;
    bool inShowOrRestyle = false; // within showEvent or changeEvent
    std::uint64_t reads = 0;      // reads of the folder begun
    // The list's read of the folder, looked up by name once asked.
    mutable std::shared_ptr<const TFolderIndex> folder;
    // A read the folder pane made, for the next read of the same folder.
    std::string offeredFor;
    std::shared_ptr<const TFolderSnapshot> offered;
    TFolderWatch* watch = nullptr;
    // Rows come or go: the selected flags are counted again afterwards.
    bool restructuring = false;
};

TFileListBox::TFileListBox(QWidget* parent) : QListView(parent), State(new TState) {
    State->directory = CurrentDirectory();
    State->model = new TFileListModel(this);
    setModel(State->model);
    setItemDelegate(new TPreviewDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    State->itemHeight = fontMetrics().height();

    State->watch = new TFolderWatch(this);
    connect(State->watch, &TFolderWatch::Changed, this, &TFileListBox::FolderWatchTold);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFileListBox::CurrentPreviewChanged);
    connect(State->model, &QAbstractItemModel::dataChanged, this,
            &TFileListBox::CurrentPreviewChanged);
    connect(State->model, &QAbstractItemModel::modelReset, this,
            &TFileListBox::CurrentPreviewChanged);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& on, const QItemSelection& off) {
                if (State->restructuring)
                    return;
                for (const QItemSelectionRange& r : off) {
                    for (int row = r.top(); row <= r.bottom(); ++row) {
                        char& f = State->selected[std::size_t(row)];
                        State->selCount -= f;
                        f = 0;
                    }
                }
                for (const QItemSelectionRange& r : on) {
                    for (int row = r.top(); row <= r.bottom(); ++row) {
                        char& f = State->selected[std::size_t(row)];
                        State->selCount += !f;
                        f = 1;
                    }
                }
            });
}

TFileListBox::~TFileListBox() {
    delete State;
}

void TFileListBox::SetFileEdit(QLineEdit* edit) {
    State->edit = edit;
    WriteFileEdit();
}

void TFileListBox::SetDirList(TDirectoryListBox* dirList) {
    State->dirList = dirList;
}

QString TFileListBox::Mask() const {
    return State->mask;
}

void TFileListBox::SetMask(const QString& mask) {
    if (mask == State->mask)
        return;
    State->mask = mask;
    RereadFileList();
}

std::string TFileListBox::Directory() const {
    return State->directory;
}

void TFileListBox::SetDirectory(const std::string& directory) {
    // Names differing in letter case are different directories here.
    if (directory == State->directory)
        return;
    State->directory = directory;
    // The old folder's entries never stand for the new one, not even when
    // the new one cannot be entered: a rename would work on them.
    ClearEntries();
    RereadFileList();
}

void TFileListBox::RereadFileList() {
    if (!State->created)
        return;
    ChangeDirectory(State->directory);
    ReadDirectory();
}

void TFileListBox::ClearEntries() {
    State->model->Replace(EmptyListing());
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
        TBusyCursor busy;
        std::shared_ptr<const TFolderSnapshot> read = std::move(State->offered);
        State->offered.reset();
        if (State->offeredFor != State->directory)
            read.reset();
        TListedRead listed = ListWithoutFreezing(std::move(read), State->mask.toStdString(),
                                                 !State->inShowOrRestyle);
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
// position, and the index is built again from memory.
void TFileListBox::FollowFolderChanges(const std::set<std::string>& names) {
    if (!State->created)
        return;
    const std::shared_ptr<const TFolderSnapshot> read = Folder().Snapshot();
    std::shared_ptr<TFolderSnapshot> changed; // copied at the first entry that changed
    std::vector<TFollowedName> followed;
    for (const std::string& name : names) {
        const TEntryLook look = LookAtEntry(State->directory, name);
        const long pos = Folder().Find(name);
        const bool same = pos >= 0 && look.Entry &&
                          look.Entry->Inode == read->Inodes[std::size_t(pos)] &&
                          look.Entry->IsDirectory == read->IsDirectory(std::size_t(pos));
        long now = same ? pos : -1;
        if (!same && (pos >= 0 || look.Entry)) {
            if (!changed)
                changed = std::make_shared<TFolderSnapshot>(*read);
            if (pos >= 0)
                changed->Kinds[std::size_t(pos)] = TEntryKind::Gone;
            if (look.Entry) {
                now = long(changed->Size());
                // The kind as far as the list and the index need it; the next
                // read tells links to folders from other entries.
                changed->Add(name, look.Entry->Inode,
                             look.Entry->IsDirectory ? TEntryKind::Directory
                             : look.ListedKind       ? TEntryKind::File
                                                     : TEntryKind::Other);
            }
        }
        followed.push_back({&name, look.ListedKind, now});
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
    if (changed)
        State->folder = std::make_shared<const TFolderIndex>(std::move(changed));
    State->restructuring = false;
    if (rowsChanged) {
        RecountSelection();
        verticalScrollBar()->setValue(scroll);
    }
    if (rowsChanged || State->model->Listing->Folder != read)
        emit FolderChanged();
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

QString TFileListBox::CurrentPreviewText() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !HasPreview())
        return {};
    const QString told = current.data(Qt::AccessibleTextRole).toString();
    if (!told.isEmpty())
        return told;
    return tr("%1: keeps its name").arg(current.data(Qt::DisplayRole).toString());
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

std::pair<int, int> TFileListBox::RowsInView() const {
    const QRect area = viewport()->rect();
    const QModelIndex top = indexAt(area.topLeft());
    if (!top.isValid())
        return {0, std::min(Count(), 64)};
    const QModelIndex bottom = indexAt(QPoint(area.left(), area.bottom()));
    return {top.row(), bottom.isValid() ? bottom.row() + 1 : Count()};
}

std::shared_ptr<const TFileListing> TFileListBox::Listing() const {
    return State->model->Listing;
}

void TFileListBox::OfferFolderRead(const std::string& directory,
                                   std::shared_ptr<const TFolderSnapshot> folder) {
    // Only a read that is to come takes it; kept otherwise, it would hold a
    // second copy of the folder's names for nothing.
    if (State->created && directory == State->directory)
        return;
    State->offeredFor = directory;
    State->offered = std::move(folder);
}

void TFileListBox::SetPreview(TPreviewMarks marks, const TRenameInputs& inputs) {
    State->model->SetPreview(std::move(marks), inputs, palette());
}

void TFileListBox::ClearPreview() {
    State->model->ClearPreview();
}

bool TFileListBox::HasPreview() const {
    return State->model->HasPreview();
}

int TFileListBox::Count() const {
    return int(State->model->Listing->Count());
}

std::string TFileListBox::Item(int index) const {
    const TFileListing& listing = *State->model->Listing;
    if (index < 0 || std::size_t(index) >= listing.Count())
        throw std::out_of_range("file list index");
    return std::string(listing.Name(std::size_t(index)));
}

std::uint64_t TFileListBox::ItemInode(int index) const {
    const TFileListing& listing = *State->model->Listing;
    if (index < 0 || std::size_t(index) >= listing.Count())
        throw std::out_of_range("file list index");
    return listing.Inode(std::size_t(index));
}

QString TFileListBox::ItemText(int index) const {
    return DisplayFileName(Item(index));
}

bool TFileListBox::Selected(int index) const {
    return State->selected.at(std::size_t(index)) != 0;
}

void TFileListBox::SetSelected(int index, bool selected) {
    if (index < 0 || index >= Count())
        return;
    selectionModel()->select(State->model->index(index), selected ? QItemSelectionModel::Select
                                                                  : QItemSelectionModel::Deselect);
}

int TFileListBox::SelCount() const {
    return State->selCount;
}

int TFileListBox::ItemIndex() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TFileListBox::SelectAll() {
    if (Count() > 0)
        selectionModel()->select(
            QItemSelection(State->model->index(0), State->model->index(Count() - 1)),
            QItemSelectionModel::Select);
    RememberFollowedState();
}

void TFileListBox::UnselectAll() {
    selectionModel()->clearSelection();
    RememberFollowedState();
}

// The commands leave the field as it is; only a later action of the user on
// the list makes it follow again.
void TFileListBox::RememberFollowedState() {
    const int focus = ItemIndex();
    State->lastWrittenFocus = focus;
    State->lastWrittenSelected = focus >= 0 && Selected(focus);
}

// Checked once a whole mouse or key action is over: a click moves the focus
// at the press, but a Ctrl+click takes a selected entry away only at the
// release, and the field is to show the final state.
void TFileListBox::FollowUserSelection() {
    const int focus = ItemIndex();
    if (focus != State->lastWrittenFocus ||
        (focus >= 0 && Selected(focus) != State->lastWrittenSelected))
        WriteFileEdit();
}

void TFileListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    FollowUserSelection();
}

void TFileListBox::keyPressEvent(QKeyEvent* event) {
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    if (currentIndex() == before)
        SelectLandingEntry(*event);
    FollowUserSelection();
}

// A moving key that finds the focus already on the entry it leads to (Home on
// the first entry, Down on the last) still selects that entry, as in the
// platform's list; Qt's view does nothing there.
void TFileListBox::SelectLandingEntry(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        break;
    default:
        return;
    }
    const QModelIndex current = currentIndex();
    // With Ctrl held the keys move the focus mark alone.
    if (!current.isValid() || (event.modifiers() & Qt::ControlModifier))
        return;
    if (event.modifiers() & Qt::ShiftModifier)
        selectionModel()->select(current, QItemSelectionModel::Select);
    else
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

void TFileListBox::WriteFileEdit() {
    RememberFollowedState();
    if (!State->edit)
        return;
    const int focus = State->lastWrittenFocus;
    State->edit->setText(State->lastWrittenSelected ? ItemText(focus) : State->mask);
    // Selected for the user who goes to the field; without the focus the
    // field shows no highlight, so only one control looks active.
    if (State->edit->hasFocus())
        State->edit->selectAll();
}

void TFileListBox::NavigateToText(const QString& text) {
    if (text.isEmpty())
        return;
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    const QString dirPart = slash < 0 ? QString() : text.left(slash + 1);
    const QString filePart = text.mid(slash + 1);

    if (!dirPart.isEmpty())
        MoveToDirectory(dirPart.toStdString());
    if (filePart.isEmpty())
        return;
    if (filePart.contains(QLatin1Char('*')) || filePart.contains(QLatin1Char('?')))
        NavigateToMask(filePart, dirPart.isEmpty());
    else
        NavigateToName(text, filePart, dirPart.isEmpty());
}

void TFileListBox::MoveToDirectory(const std::string& dir) {
    if (State->dirList)
        State->dirList->SetDirectory(dir);
    else
        SetDirectory(ChangeDirectory(dir));
}

// The listed entry shown as this text: its bytes, which the text of a name
// that is not valid UTF-8 does not give back.
int TFileListBox::FindShown(const QString& shown) const {
    for (int i = 0; i < Count(); ++i) {
        if (ItemText(i) == shown)
            return i;
    }
    return -1;
}

void TFileListBox::NavigateToMask(const QString& mask, bool bare) {
    if (bare)
        MoveToDirectory(".");
    SetMask(mask);
}

void TFileListBox::NavigateToName(const QString& text, const QString& filePart, bool bare) {
    const int row = FindShown(filePart);
    const std::string name = row >= 0 ? Item(row) : filePart.toStdString();
    if (!FileExists(name)) {
        struct stat st {};
        // A bare name that is no file here is tried as a directory, so a file
        // that has gone fails as the change into it does.
        if (bare || (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
            MoveToDirectory(name);
            return;
        }
        throw Exception(
            QCoreApplication::translate("tamvolo::TFileListBox", "Invalid file name - %1")
                .arg(text));
    }
    if (bare)
        MoveToDirectory(".");
    FocusFile(name, filePart);
}

// Gives the file the focus, listing it through a mask of its own name when
// it is not among the selected entries.
void TFileListBox::FocusFile(const std::string& name, const QString& shown) {
    int row = FindShown(shown);
    if (row < 0 || !Selected(row)) {
        // Bytes that are not UTF-8 cannot be typed into a mask; a '*' stands
        // in for each of them. A control character would show raw in the mask
        // field; a '?' stands in for it.
        QString mask = QString::fromUtf8(name.data(), qsizetype(name.size()));
        mask.replace(QChar(QChar::ReplacementCharacter), QLatin1Char('*'));
        for (QChar& c : mask) {
            if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator)
                c = QLatin1Char('?');
        }
        SetMask(mask);
        row = -1;
        for (int i = 0; i < Count() && row < 0; ++i) {
            if (Item(i) == name)
                row = i;
        }
    }
    if (row >= 0 && row != ItemIndex()) {
        selectionModel()->setCurrentIndex(State->model->index(row), QItemSelectionModel::NoUpdate);
        WriteFileEdit();
    }
}

QMimeData* TFileListBox::DragMimeData() const {
    const int focus = ItemIndex();
    if (focus < 0)
        return nullptr;
    auto* data = new QMimeData;
    const std::string name = Item(focus);
    data->setData(QStringLiteral("application/x-tamvolo-file-name"),
                  QByteArray(name.data(), qsizetype(name.size())));
    data->setText(ItemText(focus));
    return data;
}

void TFileListBox::showEvent(QShowEvent* event) {
    QListView::showEvent(event);
    if (State->created)
        return;
    State->created = true;
    // A large folder the folder pane has just read is listed once the window
    // is up, with events running: the window shows at once and its rows
    // follow. A small one is listed before the first paint.
    if (State->offered && State->offeredFor == State->directory &&
        State->offered->Size() >= ListAfterShowFrom) {
        const std::uint64_t reads = State->reads;
        QTimer::singleShot(0, this, [this, reads] {
            if (State->reads != reads)
                return; // listed meanwhile
            try {
                RereadFileList();
            } catch (const Exception& e) {
                Dialogs().ShowException(e.Message());
            }
        });
        return;
    }
    State->inShowOrRestyle = true;
    try {
        RereadFileList();
    } catch (const Exception& e) {
        Dialogs().ShowException(e.Message());
    }
    State->inShowOrRestyle = false;
}

void TFileListBox::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        State->model->SetPalette(palette());
    if (event->type() != QEvent::FontChange)
        return;
    const int height = fontMetrics().height();
    if (height == State->itemHeight)
        return;
    State->itemHeight = height;
    // Items take the new height only when the list is built again.
    State->inShowOrRestyle = true;
    try {
        RereadFileList();
    } catch (const Exception& e) {
        Dialogs().ShowException(e.Message());
    }
    State->inShowOrRestyle = false;
}

void TFileListBox::startDrag(Qt::DropActions supportedActions) {
    QMimeData* data = DragMimeData();
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(supportedActions & Qt::CopyAction ? Qt::CopyAction : supportedActions);
    // The release that ends a drag goes to the drop target, not to the list.
    FollowUserSelection();
}

bool TFileListBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip && ShowWholeName(*static_cast<QHelpEvent*>(event)))
        return true;
    return QListView::viewportEvent(event);
}

bool TFileListBox::ShowWholeName(const QHelpEvent& event) {
    const QModelIndex index = indexAt(event.pos());
    if (!index.isValid())
        return false;
    // A row of the preview may be cut in two places: the whole row is told.
    const QString told = index.data(Qt::AccessibleTextRole).toString();
    if (!told.isEmpty()) {
        QToolTip::showText(event.globalPos(), told, viewport(), visualRect(index));
        return true;
    }
    const QRect shown = visualRect(index).intersected(viewport()->rect());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    if (itemDelegateForIndex(index)->sizeHint(option, index).width() <= shown.width())
        return false; // nothing cut: the item's own tooltip, which is none
    QToolTip::showText(event.globalPos(), index.data(Qt::DisplayRole).toString(), viewport(),
                       shown);
    return true;
}

} // namespace tamvolo
