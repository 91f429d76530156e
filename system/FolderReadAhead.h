#pragma once

#include "FileListing.h"
#include "FolderSnapshot.h"
#include "OwnedFd.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace tamvolo {

// Every file of a read in display order (ListAllFiles) once its sort on
// another thread ends; null when the sort could not be made.
using TSortedFiles = std::shared_future<std::shared_ptr<const TFileListing>>;

// The folder the window opens in, read and then sorted on a thread of its
// own while the toolkit starts and the window is built. At 100,000 files the
// read and the sort take about as long as the toolkit's own start; begun
// first, the two run side by side instead of one after the other.
class TFolderReadAhead {
public:
    // How the folder is read: ReadFolder unless a test needs a read that
    // ends when it says so.
    using TReader = std::function<std::shared_ptr<const TFolderSnapshot>(const std::string&)>;

    // Begins reading the folder, a path as the program was given it. Starts
    // no thread when the folder's changes cannot be watched: a read that
    // cannot be known to be current is never taken.
    explicit TFolderReadAhead(const std::string& directory, TReader reader = {});
    // Waits for a read or sort still running.
    ~TFolderReadAhead();
    TFolderReadAhead(const TFolderReadAhead&) = delete;
    TFolderReadAhead& operator=(const TFolderReadAhead&) = delete;

    struct TTaken {
        std::shared_ptr<const TFolderSnapshot> Folder; // null: nothing taken
        TSortedFiles Files;                            // over Folder, still sorting maybe
    };
    // Waits for the read (not for its sort) and gives it when `directory`
    // leads to the folder read and nothing in that folder changed since the
    // read began. Gives nothing (at once) for another folder; nothing for a
    // changed one, a read that failed (the caller's own read then reports
    // the failure in the user's language, which is not installed yet while
    // the read ahead runs) or a read already taken. Only the first call can
    // take it: a read of a million files nobody takes is dropped, not kept.
    TTaken Take(const std::string& directory);

    // False while the read (not its sort) is still running after waiting
    // for it up to `wait`; true once it ended, was taken, or never began.
    bool ReadEndsWithin(std::chrono::milliseconds wait) const;

private:
    // True when the watch saw any change (or lost track) since it began.
    bool FolderChanged() const;

    TOwnedFd Inotify;
    std::optional<TFolderId> Folder;
    std::future<std::shared_ptr<const TFolderSnapshot>> Read;
    TSortedFiles Files;
    std::thread Worker;
};

} // namespace tamvolo
