#pragma once

#include <QListView>
#include <set>
#include <string>
#include <vector>

class QLabel;

namespace tamvolo {

class TFileListBox;
class TFolderReadAhead;

// The current directory with its ancestors and subdirectories. It holds the
// panes' current directory and keeps the process's current directory on it.
class TDirectoryListBox : public QListView {
    Q_OBJECT
public:
    // startRead: the start folder read ahead, taken by the pane's first read
    // when it is of the same folder (and still current), and shared with the
    // file list with its files already sorted. When that read has not ended
    // as the pane is made (a folder of a million files), the pane shows the
    // folder's path at first and takes the read just after its first show,
    // with events running: the window is on the screen meanwhile.
    explicit TDirectoryListBox(QWidget* parent = nullptr, TFolderReadAhead* startRead = nullptr);
    ~TDirectoryListBox() override;

    void SetDirLabel(QLabel* label);
    void SetFileList(TFileListBox* fileList);

    std::string Directory() const;
    // Moves to a directory through the process's current directory. Throws
    // Exception, leaving everything as it was, when it cannot be entered.
    void SetDirectory(const std::string& directory);

    // Reads the subdirectories again (or, while the folder watch follows the
    // directory, takes the names it keeps current), announces the directory
    // to the file list (which reads only when it differs) and refits the label.
    void RefreshDirectoryList();

    // Subfolders that other programs make, remove or rename in the current
    // directory are followed as they come, the focused entry and the scroll
    // position kept. While held (a rename batch runs), changes wait.
    void HoldFolderWatch(bool hold);
    // The names of the current directory that changed: each is looked at once.
    // whole: the changes are not known name by name; the directory is read
    // on a worker, and its subfolders shown when the read ends, unless the
    // list moved or read the folder again meanwhile.
    void FollowSubfolders(const std::set<std::string>& names, bool whole);
    // A read of the folder runs on a worker (its result may come to nothing).
    bool ReadingAside() const;

signals:
    // The list moved to another directory (not sent by a refresh).
    void DirectoryChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Scrolls the current directory back into view when the list gets
    // shorter, as when the horizontal scroll bar appears under it.
    void resizeEvent(QResizeEvent* event) override;

private:
    // With shareRead, the whole folder is read and the read kept for the file
    // list; otherwise only the subfolders are looked for.
    void Rebuild(bool shareRead);
    std::vector<std::string> ReadNow(const std::string& dir, bool shareRead);
    // The first read, put off until the pane is shown (see the constructor).
    void ReadWaitingFolder();
    void ReadAside();
    // The watch waits while a batch runs and while the folder is read.
    void HoldWatchWhileNeeded();
    // These subfolders, the focused entry and the scroll position kept.
    void ShowKeepingFocus(std::vector<std::string> names);
    // The rows for the current directory with these subfolders, in any order.
    void ShowSubfolders(std::vector<std::string> names);
    void Announce();
    void FitLabel();
    void OpenEntry(int row);

    struct TState;
    TState* State;
};

} // namespace tamvolo
