#include "FileListBox.h"

#include "ChangeDirectory.h"
#include "Dialogs.h"
#include "DirectoryListBox.h"
#include "Exception.h"
#include "FileRoutines.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDrag>
#include <QEvent>
#include <QEventLoop>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace tamvolo {
namespace {

// What a failure is told as, in the failing item's tooltip.
QString FailureText(TPreviewOutcome outcome, const std::string& takenBy) {
    switch (outcome) {
    case TPreviewOutcome::TakenByExisting:
        return QStringLiteral("Cannot rename: %1 already exists").arg(DisplayFileName(takenBy));
    case TPreviewOutcome::TakenByBatch:
        return QStringLiteral("Cannot rename: %1 is renamed to that name first")
            .arg(DisplayFileName(takenBy));
    case TPreviewOutcome::InvalidName:
        return QStringLiteral("Cannot rename: the new name is not a valid file name");
    case TPreviewOutcome::NoSuchFolder:
        return QStringLiteral("Cannot rename: the folder of the new name does not exist");
    case TPreviewOutcome::FolderRefuses:
        return QStringLiteral("Cannot rename: the folder does not allow it");
    default:
        return {};
    }
}

// Red that reads on the list's background, light or dark.
QColor ErrorColor(const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() < 128 ? QColor(0xFF, 0x6E, 0x6E)
                                                           : QColor(0xC0, 0x00, 0x00);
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
        if (role == Qt::DisplayRole)
            return DisplayFileName(Listing->Name(std::size_t(index.row())));
        // Asked only for the rows in view, so a preview of many files costs
        // its texts only where they are seen.
        const TPreviewMark* mark = PreviewAt(index.row());
        if (!mark)
            return {};
        const bool fails = IsFailure(mark->Outcome);
        switch (role) {
        case TFileListBox::NewNameRole:
            if (fails || mark->Outcome == TPreviewOutcome::Renamed)
                return DisplayFileName(NewNameFor(Rule, Listing->Name(std::size_t(index.row()))));
            return {};
        case TFileListBox::PreviewFailureRole:
        case Qt::ToolTipRole:
            return fails ? QVariant(FailureText(mark->Outcome, TakenBy(*mark))) : QVariant();
        case Qt::ForegroundRole:
            return fails ? QVariant(ErrorColor(Palette)) : QVariant();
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

    void SetPreview(TPreviewMarks marks, const TRenameInputs& inputs, const QPalette& palette) {
        TPreviewMarks oldMarks = std::move(Marks);
        std::vector<int> oldRowItem = std::move(RowItem);
        const bool sameRule = Rule.FindPrefix == inputs.FindPrefix &&
                              Rule.ReplacePrefix == inputs.ReplacePrefix &&
                              Rule.CaseChoice == inputs.CaseChoice && palette == Palette;
        Marks = std::move(marks);
        Rule.FindPrefix = inputs.FindPrefix;
        Rule.ReplacePrefix = inputs.ReplacePrefix;
        Rule.CaseChoice = inputs.CaseChoice;
        Rule.IgnoreCase = inputs.IgnoreCase;
        Palette = palette;
        RowItem.assign(Listing->Count(), -1);
        for (std::size_t k = 0; k < Marks.Marks.size(); ++k) {
            // A name listed twice shows the first outcome: the batch meets it there first.
            int& slot = RowItem[Marks.Marks[k].Index];
            if (slot < 0)
                slot = int(k);
        }
        ReportChangedRows(oldMarks, oldRowItem, sameRule);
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

    // The rows over one read of the folder, shared with the preview and the batch.
    std::shared_ptr<const TFileListing> Listing = EmptyListing();

private:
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
    QPalette Palette;
};

// Draws the new name after the file's own, in a quieter colour; the item's
// text stays the name.
class TPreviewDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant newName = index.data(TFileListBox::NewNameRole);
        if (!newName.isValid())
            return;
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        text.adjust(margin, 0, -margin, 0);
        const int left = text.left() + opt.fontMetrics.horizontalAdvance(opt.text);
        const QRect rest(left, text.top(), text.right() - left + 1, text.height());
        if (rest.width() <= 0)
            return;
        const bool selected = opt.state & QStyle::State_Selected;
        const bool fails = index.data(TFileListBox::PreviewFailureRole).isValid();
        QColor color =
            opt.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText);
        if (fails && !selected)
            color = index.data(Qt::ForegroundRole).value<QColor>();
        const QString shown = QStringLiteral(" \u2192 ") + newName.toString();
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(color);
        painter->drawText(rest, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          opt.fontMetrics.elidedText(shown, Qt::ElideRight, rest.width()));
        painter->restore();
    }
};

// Reads and sorts the folder off the GUI thread. A read that takes longer
// than a frame or two keeps the event loop going meanwhile (painting,
// timers; input waits until the list is ready), so that a folder of a
// million files never freezes the window; a short one is waited for, as
// nothing would be drawn meanwhile anyway. Not while a widget is being shown
// or restyled (mayRunEvents false): events run in the middle of showing a
// window's children could change the children being walked.
std::shared_ptr<const TFileListing> ListWithoutFreezing(std::shared_ptr<const TFolderSnapshot> read,
                                                        const std::string& mask,
                                                        bool mayRunEvents) {
    std::future<std::shared_ptr<const TFileListing>> listing =
        std::async(std::launch::async, [read = std::move(read), mask]() mutable {
            if (!read)
                read = ReadFolder(".");
            return ListFiles(std::move(read), mask);
        });
    using namespace std::chrono_literals;
    if (mayRunEvents && listing.wait_for(30ms) != std::future_status::ready) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (listing.wait_for(0ms) == std::future_status::ready)
                loop.quit();
        });
        poll.start(5);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return listing.get(); // throws what the read threw
}

// The hourglass for the length of a read, given back also when it fails.
class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace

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
    // The list's read of the folder, looked up by name once asked.
    mutable std::shared_ptr<const TFolderIndex> folder;
    // A read the folder pane made, for the next read of the same folder.
    std::string offeredFor;
    std::shared_ptr<const TFolderSnapshot> offered;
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

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& on, const QItemSelection& off) {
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
    try {
        TBusyCursor busy;
        std::shared_ptr<const TFolderSnapshot> read = std::move(State->offered);
        State->offered.reset();
        if (State->offeredFor != State->directory)
            read.reset();
        std::shared_ptr<const TFileListing> listing = ListWithoutFreezing(
            std::move(read), State->mask.toStdString(), !State->inShowOrRestyle);
        ClearEntries();
        State->model->Replace(std::move(listing));
        State->selected.assign(State->model->Listing->Count(), 0);
    } catch (...) {
        ClearEntries();
        WriteFileEdit();
        throw;
    }
    WriteFileEdit();
    emit FileListRead();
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
        throw Exception(QStringLiteral("Invalid file name - %1").arg(text));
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
