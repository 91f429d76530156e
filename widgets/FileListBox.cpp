#include "FileListBox.h"

#include "ChangeDirectory.h"
#include "Dialogs.h"
#include "DirectoryListBox.h"
#include "DirectoryReader.h"
#include "Exception.h"
#include "FileRoutines.h"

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
#include <QStyledItemDelegate>
#include <QToolTip>
#include <memory>
#include <sys/stat.h>

namespace tamvolo {
namespace {

// What a failure is told as, in the failing item's tooltip.
QString FailureText(TPreviewOutcome outcome, const std::string& takenBy) {
    switch (outcome) {
    case TPreviewOutcome::TakenByExisting:
        return QCoreApplication::translate("tamvolo::TFileListBox",
                                           "Cannot rename: %1 already exists")
            .arg(DisplayFileName(takenBy));
    case TPreviewOutcome::TakenByBatch:
        return QCoreApplication::translate("tamvolo::TFileListBox",
                                           "Cannot rename: %1 is renamed to that name first")
            .arg(DisplayFileName(takenBy));
    case TPreviewOutcome::InvalidName:
        return QCoreApplication::translate("tamvolo::TFileListBox",
                                           "Cannot rename: the new name is not a valid file name");
    case TPreviewOutcome::NoSuchFolder:
        return QCoreApplication::translate(
            "tamvolo::TFileListBox", "Cannot rename: the folder of the new name does not exist");
    case TPreviewOutcome::FolderRefuses:
        return QCoreApplication::translate("tamvolo::TFileListBox",
                                           "Cannot rename: the folder does not allow it");
    default:
        return {};
    }
}

// Red that reads on the list's background, light or dark.
QColor ErrorColor(const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() < 128 ? QColor(0xFF, 0x6E, 0x6E)
                                                           : QColor(0xC0, 0x00, 0x00);
}

class TFileListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(Entries.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(Entries.size()))
            return {};
        if (role == Qt::DisplayRole)
            return Entries[std::size_t(index.row())].text;
        // Asked only for the rows in view, so a preview of many files costs
        // its texts only where they are seen.
        const TPreviewMark* mark = PreviewAt(index.row());
        if (!mark)
            return {};
        const bool fails = IsFailure(mark->Outcome);
        switch (role) {
        case TFileListBox::NewNameRole:
            if (fails || mark->Outcome == TPreviewOutcome::Renamed)
                return DisplayFileName(NewNameFor(Rule, Entries[std::size_t(index.row())].name));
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
    void Replace(std::vector<TDirEntry> entries) {
        beginResetModel();
        Entries = std::move(entries);
        Marks = {};
        RowItem.clear();
        endResetModel();
    }

    void SetPreview(TPreviewMarks marks, const TRenameInputs& inputs, const QPalette& palette) {
        Marks = std::move(marks);
        Rule.FindPrefix = inputs.FindPrefix;
        Rule.ReplacePrefix = inputs.ReplacePrefix;
        Rule.CaseChoice = inputs.CaseChoice;
        Rule.IgnoreCase = inputs.IgnoreCase;
        Palette = palette;
        RowItem.assign(Entries.size(), -1);
        for (std::size_t k = 0; k < Marks.Marks.size(); ++k) {
            // A name listed twice shows the first outcome: the batch meets it there first.
            int& slot = RowItem[Marks.Marks[k].Index];
            if (slot < 0)
                slot = int(k);
        }
        ChangedAll();
    }
    void ClearPreview() {
        if (RowItem.empty())
            return;
        Marks = {};
        RowItem.clear();
        ChangedAll();
    }
    bool HasPreview() const { return !RowItem.empty(); }

    std::vector<TDirEntry> Entries;

private:
    const TPreviewMark* PreviewAt(int row) const {
        if (std::size_t(row) >= RowItem.size() || RowItem[std::size_t(row)] < 0)
            return nullptr;
        return &Marks.Marks[std::size_t(RowItem[std::size_t(row)])];
    }
    std::string TakenBy(const TPreviewMark& mark) const {
        if (mark.Outcome == TPreviewOutcome::TakenByBatch)
            return Entries[Marks.Marks[std::size_t(mark.TakenByMark)].Index].name;
        if (mark.Outcome != TPreviewOutcome::TakenByExisting)
            return {};
        const std::string newName = NewNameFor(Rule, Entries[mark.Index].name);
        return std::string(ExistingEntryName(newName, mark.MovesToOtherFolder));
    }
    void ChangedAll() {
        if (!Entries.empty())
            emit dataChanged(index(0), index(int(Entries.size()) - 1));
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
    // Every entry of the folder, read with the list; looked up by name once asked.
    std::vector<TFolderEntry> folderEntries;
    mutable std::unique_ptr<TFolderIndex> folder;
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
    State->model->Replace({});
    // A model reset clears the selection without telling anyone.
    State->selected.clear();
    State->selCount = 0;
}

void TFileListBox::ReadDirectory() {
    // Every entry goes before the search, so a folder that can be entered
    // but not listed shows an empty list, never the files of another.
    ClearEntries();
    try {
        TBusyCursor busy;
        State->folder.reset();
        std::vector<TDirEntry> entries =
            ReadFileEntries(".", State->mask.toStdString(), &State->folderEntries);
        State->model->Replace(std::move(entries));
        State->selected.assign(State->model->Entries.size(), 0);
    } catch (...) {
        WriteFileEdit();
        throw;
    }
    WriteFileEdit();
    emit FileListRead();
}

const TFolderIndex& TFileListBox::Folder() const {
    if (!State->folder)
        State->folder = std::make_unique<TFolderIndex>(std::move(State->folderEntries));
    return *State->folder;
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
    return int(State->model->Entries.size());
}

const std::string& TFileListBox::Item(int index) const {
    return State->model->Entries.at(std::size_t(index)).name;
}

std::uint64_t TFileListBox::ItemInode(int index) const {
    return State->model->Entries.at(std::size_t(index)).inode;
}

QString TFileListBox::ItemText(int index) const {
    return State->model->Entries.at(std::size_t(index)).text;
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
    const std::string& name = Item(focus);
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
    try {
        RereadFileList();
    } catch (const Exception& e) {
        Dialogs().ShowException(e.Message());
    }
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
    try {
        RereadFileList();
    } catch (const Exception& e) {
        Dialogs().ShowException(e.Message());
    }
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
