#pragma once

#include "FileListModel.h"
#include "FileListing.h"
#include "FolderReadAhead.h"
#include "PreviewDelegate.h"
#include "RenamePreview.h"

#include <QListView>
#include <QString>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

class QHelpEvent;
class QItemSelection;
class QKeyEvent;
class QLineEdit;
class QMimeData;

namespace tamvolo {

class TDirectoryListBox;
class TDisplayOrder;

// The files of one directory that match a mask, sorted, with extended
// selection. Names are kept as the exact bytes the directory read gave.
class TFileListBox : public QListView {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    // From this many entries the first read of the folder is listed after
    // the list is shown, not before its first paint. A read made ahead,
    // whose sort runs aside, waits four times as long: its sort is mostly
    // done by then (a tenth of a second at 100,000 files on a quick machine).
    std::size_t ListAfterShowFrom = 50000;
    ~TFileListBox() override;

    // The edit that shows the mask, or the focused selected file's name.
    void SetFileEdit(QLineEdit* edit);

    QString Mask() const;
    // Takes a new mask; reads the directory again only when it differs.
    void SetMask(const QString& mask);

    // The directory whose files are listed (bytes, POSIX form).
    std::string Directory() const;
    // Takes a directory; reads it when it differs from the one shown. The
    // list is empty when the directory cannot be entered or read.
    void SetDirectory(const std::string& directory);

    // Makes the list's directory current and reads it again; nothing
    // selected afterwards. Throws Exception when the directory cannot be
    // entered (the list keeps its entries) or cannot be listed (the list is
    // left empty).
    void RereadFileList();

    int Count() const;
    std::string Item(int index) const;        // exact bytes
    QString ItemText(int index) const;        // text shown, made when asked
    std::uint64_t ItemInode(int index) const; // from the read; 0 when not known
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;
    int ItemIndex() const; // the focused entry, -1 when none

    // Select every item or none, without rewriting the file edit.
    void SelectAll();
    void UnselectAll();

    // A typed path, mask or file name (see the mask field's Shift+Enter).
    // Throws Exception when it names nothing or its directory cannot be entered.
    void NavigateToText(const QString& text);

    // The directory list that a typed directory moves; set by that list.
    void SetDirList(TDirectoryListBox* dirList);

    // What a drag from the list carries: the focused entry's exact bytes as
    // "application/x-tamvolo-file-name" and its text as text/plain. Null when
    // no entry has the focus.
    QMimeData* DragMimeData() const;

    // Every entry of the listed folder, hidden ones and folders included, as
    // the last read found them.
    const TFolderIndex& Folder() const;
    // The same index, for a dry run that may outlive the read.
    std::shared_ptr<const TFolderIndex> SharedFolder() const;
    // The listed files: the rows in their order, over the same read. Never null.
    std::shared_ptr<const TFileListing> Listing() const;
    // A read of a folder just made by the folder pane, used by the next read
    // of the list when it is of the same folder, so that a folder is read
    // once when the window opens on it or moves to it. sorted: every file of
    // that read in order, being sorted aside, when the read was made ahead.
    void OfferFolderRead(const std::string& directory,
                         std::shared_ptr<const TFolderSnapshot> folder, TSortedFiles sorted = {});
    // The folder pane reads the list's directory after the first show and
    // offers that read: until then the list shows no rows and reads nothing,
    // and its first read is the one SetDirectory of the same directory asks
    // for with the read offered. Moving elsewhere ends the wait.
    void AwaitFolderRead();

    // Shows after each name what the next Rename would do to it. The items'
    // text stays the name; the preview lives in roles of its own.
    // The marks are of the list's items in their order (inputs.Items); only
    // the rule of inputs is kept, to give the new names of the rows in view.
    void SetPreview(TPreviewMarks marks, const TRenameInputs& inputs);
    void ClearPreview();
    bool HasPreview() const;
    // The rows the view shows now: [first, end).
    std::pair<int, int> RowsInView() const;

    // The roles of the rows' preview (see TFileListModel).
    using TPreviewRole = TFileListModel::TPreviewRole;
    static constexpr TPreviewRole NewNameRole = TFileListModel::NewNameRole;
    static constexpr TPreviewRole PreviewFailureRole = TFileListModel::PreviewFailureRole;
    static constexpr TPreviewRole FailureWordRole = TFileListModel::FailureWordRole;
    // Qt::AccessibleTextRole gives a row's name with its new name or its
    // failure and reason while a preview is shown; Qt::AccessibleDescriptionRole
    // the reason alone.

    // What the preview tells of the focused entry, in one line: its new name,
    // or why its rename would fail, or that it keeps its name. Empty without
    // a preview or a focused entry.
    QString CurrentPreviewText() const;

    // The list follows changes that other programs make in its folder,
    // name by name. While held (a batch is running over the list's rows),
    // changes wait; released, they are followed.
    void HoldFolderWatch(bool hold);
    // The changes told by the watch, followed without reading the folder.
    void FollowFolderChanges(const std::set<std::string>& names);

signals:
    // After every read of the directory.
    void FileListRead();
    // After entries came or went through changes on the disk; the selection
    // and the scroll position are kept.
    void FolderChanged();
    // The focused entry or what the preview tells of it changed.
    void CurrentPreviewChanged();

protected:
    // The first read comes with the first show, as a list nobody has seen
    // yet need not read the disk.
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    // The user's selection changes arrive through these.
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Long names cut at the right edge show whole in a tooltip.
    bool viewportEvent(QEvent* event) override;
    // Changed rows are drawn again if in view, without laying out every row.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    void ReadDirectory();
    void WatchFolder();
    void FolderWatchTold(const std::set<std::string>& names, bool whole, bool folderItself);
    void FollowWholeFolder();

public:
    // An entry a followed change adds to the folder's read.
    struct TAddedEntry {
        const std::string* Name;
        std::uint64_t Inode;
        TEntryKind Kind;
    };

private:
    struct TFollowedName {
        const std::string* Name;
        bool ListedKind;
        long Position; // in the folder's read after the change; -1 when gone
    };
    bool FollowListedRows(const std::string& name, bool wanted, long position,
                          const TDisplayOrder& order,
                          const std::shared_ptr<const TFolderSnapshot>& folder);
    void MirrorSelection(const QItemSelection& on, const QItemSelection& off);
    void RecountSelection();
    void ClearEntries();
    void WriteFileEdit();
    void RememberFollowedState();
    void FollowUserSelection();
    void SelectLandingEntry(const QKeyEvent& event);
    bool ShowWholeName(const QHelpEvent& event);
    void MoveToDirectory(const std::string& dir);
    int FindShown(const QString& shown) const;
    void NavigateToMask(const QString& mask, bool bare);
    void NavigateToName(const QString& text, const QString& filePart, bool bare);
    void FocusFile(const std::string& name, const QString& shown);

    struct TState;
    TState* State;
};

} // namespace tamvolo
