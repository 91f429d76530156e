#include "DirectoryListBox.h"

#include "ChangeDirectory.h"
#include "Dialogs.h"
#include "DirectoryListModel.h"
#include "DirectoryReader.h"
#include "Exception.h"
#include "FileListBox.h"
#include "FileListing.h"
#include "FileRoutines.h"
#include "FolderReadAhead.h"
#include "FolderWatch.h"
#include "OffGuiThread.h"
#include "PathLabel.h"
#include "Screen.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <chrono>
#include <utility>

namespace tamvolo {
namespace {

// "/", "/home", "/home/ann" for "/home/ann".
std::vector<std::string> PathAndAncestors(const std::string& dir) {
    std::vector<std::string> out{"/"};
    for (std::size_t pos = 1; pos < dir.size();) {
        std::size_t next = dir.find('/', pos);
        if (next == std::string::npos)
            next = dir.size();
        out.push_back(dir.substr(0, next));
        pos = next + 1;
    }
    return out;
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// A read that ends within this still shows its folder's subfolders and files
// in the window's first paint; a longer one (a million files) ends after it.
constexpr std::chrono::milliseconds WaitForStartRead{50};

} // namespace

struct TDirectoryListBox::TState {
    TDirModel* model = nullptr;
    std::string directory;
    // What the last rebuild read, to skip the sort and the model reset when a
    // refresh finds the same names in the same order (every resize refreshes).
    std::string builtFor;
    std::vector<std::string> builtNames;
    bool builtValid = false;
    QLabel* label = nullptr;
    TFileListBox* fileList = nullptr;
    // The last move's read of the whole folder, until the file list takes it;
    // its files sorted too when the read was made ahead.
    std::shared_ptr<const TFolderSnapshot> readForFiles;
    TSortedFiles sortedForFiles;
    TFolderReadAhead* startRead = nullptr; // until the first read takes it
    // The start folder's read had not ended as the pane was made: the rows
    // show only its path until the read, put off until the first show.
    bool firstReadWaits = false;
    int itemHeight = 0;
    TFolderWatch* watch = nullptr;
    // The watch follows `directory`: the names of the last build stay current
    // without a read.
    bool watching = false;
    // The next rebuild shows its rows again though the names are the same.
    bool reshow = false;
    // Every read of the folder counts a turn. A read aside (a whole change
    // followed) is shown only if it is still the newest when it ends: a move
    // or another read since makes it old, even of the same folder.
    unsigned readTurn = 0;
    bool readingAside = false; // the newest read aside has not ended yet
    int readsRunning = 0;      // reads aside not ended, old ones included
    // A read runs on a worker with events running: a refresh meanwhile
    // keeps the rows, and the read's own rebuild shows them.
    bool readingNow = false;
    bool heldOutside = false; // a rename batch holds the watch
};

TDirectoryListBox::TDirectoryListBox(QWidget* parent, TFolderReadAhead* startRead)
    : QListView(parent), State(new TState) {
    State->startRead = startRead;
    State->model = new TDirModel(this);
    State->model->OpenIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    State->model->ClosedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    setModel(State->model);
    setItemDelegate(new TIndentDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    State->itemHeight = fontMetrics().height();
    State->directory = CurrentDirectory();
    State->watch = new TFolderWatch(this);
    connect(State->watch, &TFolderWatch::Changed, this,
            [this](const std::set<std::string>& names, bool whole, bool) {
                FollowSubfolders(names, whole);
            });
    if (startRead && !startRead->ReadEndsWithin(WaitForStartRead)) {
        State->firstReadWaits = true;
        ShowSubfolders({});
        State->builtValid = false; // the subfolders are not known yet
        setCurrentIndex(State->model->index(int(PathAndAncestors(State->directory).size()) - 1));
    } else {
        Rebuild(true);
    }
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenEntry(index.row()); });
}

TDirectoryListBox::~TDirectoryListBox() {
    delete State;
}

void TDirectoryListBox::SetDirLabel(QLabel* label) {
    if (State->label)
        State->label->removeEventFilter(this);
    State->label = label;
    if (label)
        label->installEventFilter(this);
    FitLabel();
}

void TDirectoryListBox::SetFileList(TFileListBox* fileList) {
    if (State->fileList)
        State->fileList->SetDirList(nullptr);
    State->fileList = fileList;
    if (fileList) {
        fileList->SetDirList(this);
        fileList->OfferFolderRead(State->directory, std::move(State->readForFiles),
                                  std::move(State->sortedForFiles));
        State->readForFiles.reset();
        State->sortedForFiles = {};
        fileList->SetDirectory(State->directory);
        if (State->firstReadWaits)
            fileList->AwaitFolderRead();
    }
}

std::string TDirectoryListBox::Directory() const {
    return State->directory;
}

void TDirectoryListBox::SetDirectory(const std::string& directory) {
    const std::string now = ChangeDirectory(directory);
    const bool moved = now != State->directory;
    State->directory = now;
    State->firstReadWaits = false; // this read stands for it
    Rebuild(true);
    if (moved)
        emit DirectoryChanged();
    Announce();
}

void TDirectoryListBox::RefreshDirectoryList() {
    // Asked while a move reads (a resize in its nested loop): the move
    // announces its folder itself when its read ends; so does the first
    // read while it waits for the window to show.
    if (State->readingNow || State->firstReadWaits)
        return;
    Rebuild(false);
    Announce();
}

bool TDirectoryListBox::ReadingAside() const {
    return State->readsRunning > 0;
}

void TDirectoryListBox::Rebuild(bool shareRead) {
    // A refresh while the first read waits would read the whole folder
    // before the window shows; that read shows the rows anew anyway.
    if (State->readingNow || (State->firstReadWaits && !shareRead))
        return;
    const std::string dir = State->directory;
    std::vector<std::string> names;
    State->readForFiles.reset();
    State->sortedForFiles = {};
    // A refresh (every resize and splitter drag asks for one) of a folder
    // the watch follows takes the names it keeps current: reading a folder
    // of a million entries each time would freeze the window.
    const bool followed = !shareRead && State->watching && State->builtValid &&
                          State->builtFor == dir && State->watch->Folder() == dir;
    if (followed) {
        // What the kernel has queued is followed first (FollowSubfolders).
        State->watch->TellNow();
        names = State->builtNames;
    } else {
        names = ReadNow(dir, shareRead);
    }
    const int currentRow = int(PathAndAncestors(dir).size()) - 1;
    if (State->reshow ||
        !(State->builtValid && State->builtFor == dir && State->builtNames == names))
        ShowSubfolders(std::move(names));
    State->reshow = false;
    setCurrentIndex(State->model->index(currentRow));
    // What changed while the folder was read is told now, name by name,
    // against the rows just built.
    HoldWatchWhileNeeded();
}

std::vector<std::string> TDirectoryListBox::ReadNow(const std::string& dir, bool shareRead) {
    // Whatever a read aside would bring is older than this read.
    ++State->readTurn;
    State->readingAside = false;
    // Changes from here on are followed; those of before are in the read.
    State->watching = State->watch->Watch(dir);
    State->watch->Discard();
    State->readingNow = true;
    HoldWatchWhileNeeded();
    struct TReadEnds {
        TState& state;
        ~TReadEnds() { state.readingNow = false; }
    } ends{*State};
    std::vector<std::string> names;
    std::shared_ptr<const TFolderSnapshot> read;
    TSortedFiles sorted;
    TFolderReadAhead* const ahead = shareRead ? std::exchange(State->startRead, nullptr) : nullptr;
    try {
        const TBusyCursor busy;
        // A folder of a million entries takes a second or more to read: the
        // window keeps painting meanwhile, unless it is not shown yet (the
        // constructor) and events would reach half-made windows.
        RunOffGuiThread(
            [&] {
                if (shareRead) {
                    if (ahead) {
                        TFolderReadAhead::TTaken taken = ahead->Take(dir);
                        read = std::move(taken.Folder);
                        sorted = std::move(taken.Files);
                    }
                    if (!read)
                        read = ReadFolder(dir);
                    names = SubfolderNames(*read);
                } else {
                    names = ReadSubdirectoryNames(dir);
                }
            },
            isVisible());
    } catch (const Exception&) {
        // A directory that can no longer be read still shows where it is.
    }
    State->readForFiles = std::move(read);
    State->sortedForFiles = std::move(sorted);
    return names;
}

void TDirectoryListBox::ReadWaitingFolder() {
    if (!State->firstReadWaits)
        return; // a move read its folder meanwhile
    State->firstReadWaits = false;
    Rebuild(true);
    try {
        Announce();
    } catch (const Exception& e) {
        Dialogs().ShowException(e.Message());
    }
}

// The kernel lost track of the folder's changes, or too many came at once
// (a batch of a million renames): the subfolders are read again on a worker,
// the rows shown until then. The watch waits meanwhile; what it gathered is
// told once the read's rows are shown.
void TDirectoryListBox::ReadAside() {
    const unsigned turn = ++State->readTurn;
    const std::string dir = State->directory;
    State->readingAside = true;
    ++State->readsRunning;
    HoldWatchWhileNeeded();
    auto* watcher = new QFutureWatcher<std::vector<std::string>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, turn, dir] {
        watcher->deleteLater();
        --State->readsRunning;
        if (turn != State->readTurn || dir != State->directory)
            return; // a move or a newer read came since: its rows stand
        State->readingAside = false;
        ShowKeepingFocus(watcher->result());
        HoldWatchWhileNeeded();
    });
    watcher->setFuture(QtConcurrent::run([dir] {
        try {
            return ReadSubdirectoryNames(dir);
        } catch (const Exception&) {
            // A folder that went shows no subfolders, as a read in place did.
            return std::vector<std::string>();
        }
    }));
}

void TDirectoryListBox::HoldWatchWhileNeeded() {
    if (State->heldOutside || State->readingAside || State->readingNow)
        State->watch->Hold();
    else if (State->watch->IsHeld())
        State->watch->Release();
}

void TDirectoryListBox::ShowSubfolders(std::vector<std::string> names) {
    const std::string& dir = State->directory;
    State->builtFor = dir;
    State->builtNames = names;
    State->builtValid = true;

    std::vector<TDirRow> rows;
    const std::vector<std::string> chain = PathAndAncestors(dir);
    rows.reserve(chain.size() + names.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const std::string& p = chain[i];
        const QString text =
            i == 0 ? QStringLiteral("/") : DisplayFileName(p.substr(p.rfind('/') + 1));
        rows.push_back({p, text, int(i), true});
    }
    for (TDirEntry& e : MakeSortedEntries(std::move(names)))
        rows.push_back({Join(dir, e.name), std::move(e.text), int(chain.size()), false});
    State->model->Replace(std::move(rows));
}

void TDirectoryListBox::HoldFolderWatch(bool hold) {
    State->heldOutside = hold;
    HoldWatchWhileNeeded();
}

void TDirectoryListBox::FollowSubfolders(const std::set<std::string>& names, bool whole) {
    if (whole) {
        ReadAside();
        return;
    }
    const std::string& dir = State->directory;
    std::set<std::string> listed(State->builtNames.begin(), State->builtNames.end());
    for (const std::string& name : names) {
        if (IsListedSubdirectory(dir, name))
            listed.insert(name);
        else
            listed.erase(name);
    }
    ShowKeepingFocus(std::vector<std::string>(listed.begin(), listed.end()));
}

void TDirectoryListBox::ShowKeepingFocus(std::vector<std::string> now) {
    const std::string& dir = State->directory;
    std::vector<std::string> before = State->builtNames;
    std::sort(before.begin(), before.end());
    std::vector<std::string> after = now;
    std::sort(after.begin(), after.end());
    if (State->builtValid && State->builtFor == dir && before == after)
        return;
    // The rows are made anew: the entry the user moved to and the scroll
    // position are found again by path.
    const QModelIndex focus = currentIndex();
    const std::string focused =
        focus.isValid() ? State->model->Rows[std::size_t(focus.row())].path : dir;
    const int scrolled = verticalScrollBar()->value();
    ShowSubfolders(std::move(now));
    const auto& rows = State->model->Rows;
    const auto at =
        std::find_if(rows.begin(), rows.end(), [&](const TDirRow& r) { return r.path == focused; });
    const int row =
        at != rows.end() ? int(at - rows.begin()) : int(PathAndAncestors(dir).size()) - 1;
    setCurrentIndex(State->model->index(row));
    verticalScrollBar()->setValue(scrolled);
}

void TDirectoryListBox::Announce() {
    try {
        if (State->fileList) {
            State->fileList->OfferFolderRead(State->directory, std::move(State->readForFiles),
                                             std::move(State->sortedForFiles));
            State->readForFiles.reset();
            State->sortedForFiles = {};
            State->fileList->SetDirectory(State->directory);
        }
    } catch (...) {
        FitLabel();
        throw;
    }
    FitLabel();
}

void TDirectoryListBox::FitLabel() {
    QLabel* label = State->label;
    if (!label)
        return;
    const QFontMetrics metrics = label->fontMetrics();
    label->setText(ShortenPath(DisplayFileName(State->directory), label->contentsRect().width(),
                               [&](const QString& s) { return metrics.horizontalAdvance(s); }));
}

void TDirectoryListBox::OpenEntry(int row) {
    if (row < 0 || row >= int(State->model->Rows.size()))
        return;
    try {
        SetDirectory(State->model->Rows[std::size_t(row)].path);
    } catch (const Exception& e) {
        Dialogs().ShowException(e.Message());
    }
}

bool TDirectoryListBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == State->label &&
        (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        FitLabel();
    return QListView::eventFilter(watched, event);
}

void TDirectoryListBox::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    const int height = fontMetrics().height();
    if (height == State->itemHeight)
        return;
    State->itemHeight = height;
    State->reshow = true;
    Rebuild(false);
}

void TDirectoryListBox::showEvent(QShowEvent* event) {
    QListView::showEvent(event);
    // The current directory was set while nobody could see the list, so
    // nothing scrolled to it yet.
    scrollTo(currentIndex());
    // Not read in the show itself: the window paints first, and events
    // reaching half-shown windows could change the children being shown.
    if (State->firstReadWaits)
        QTimer::singleShot(0, this, [this] { ReadWaitingFolder(); });
}

void TDirectoryListBox::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // The scroll area may resize the viewport before it shows the horizontal
    // bar, and sets the ranges after: the scroll waits until that has settled.
    if (event->size().height() < event->oldSize().height())
        QTimer::singleShot(0, this, [this] { scrollTo(currentIndex()); });
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    // The carriage-return character: Shift+Enter or Ctrl+M. A plain Enter
    // belongs to the window's default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool ctrlM = event->key() == Qt::Key_M && (event->modifiers() & Qt::ControlModifier) &&
                       !(event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier));
    if ((enter && (event->modifiers() & Qt::ShiftModifier)) || ctrlM) {
        OpenEntry(currentIndex().row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace tamvolo
