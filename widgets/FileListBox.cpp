// The file list as a view: the selection and its mirror, the mask field that
// follows the focused entry, keys, drag and tooltips. Reading the folder is
// in FileListFolder.cpp, the typed path in FileListNavigation.cpp, the rows
// in FileListModel.cpp and their drawing in PreviewDelegate.cpp.

#include "FileListBox.h"

#include "ChangeDirectory.h"
#include "Dialogs.h"
#include "Exception.h"
#include "FileListBoxState.h"
#include "FileNames.h"
#include "FolderWatch.h"
#include "PreviewDelegate.h"

#include <QDrag>
#include <QEvent>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace tamvolo {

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
            &TFileListBox::MirrorSelection);
}

// The selected flags follow each change of the selection model, so that
// Selected(i) and SelCount stay cheap however scattered the selection is.
void TFileListBox::MirrorSelection(const QItemSelection& on, const QItemSelection& off) {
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

std::string TFileListBox::Directory() const {
    return State->directory;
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

std::pair<int, int> TFileListBox::RowsInView() const {
    const QRect area = viewport()->rect();
    const QModelIndex top = indexAt(area.topLeft());
    if (!top.isValid())
        return {0, std::min(Count(), 64)};
    const QModelIndex bottom = indexAt(QPoint(area.left(), area.bottom()));
    return {top.row(), bottom.isValid() ? bottom.row() + 1 : Count()};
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
    // follow. A small one, or one whose files are already sorted, is listed
    // before the first paint.
    const bool sorting = State->offeredSorted.valid();
    const bool sorted = sorting && State->offeredSorted.wait_for(std::chrono::seconds(0)) ==
                                       std::future_status::ready;
    if (State->offered && !sorted && State->offeredFor == State->directory &&
        State->offered->Size() >= (sorting ? 4 : 1) * ListAfterShowFrom) {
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

// At a change of data QListView lays out every row again, in case a row's
// size changed, and the item view measures every changed row to find what to
// draw: at a million rows either takes most of a keystroke's time. Here every
// row has one size (uniform items, the old name's), which a preview never
// changes, and only rows in view are drawn: the changed rows in view are drawn
// again, the others when they come into view.
void TFileListBox::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles) {
    const auto [first, end] = RowsInView();
    const int top = std::max(topLeft.row(), first);
    const int bottom = std::min(bottomRight.row(), end - 1);
    if (top <= bottom)
        QAbstractItemView::dataChanged(model()->index(top, 0), model()->index(bottom, 0), roles);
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
