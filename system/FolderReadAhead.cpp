#include "FolderReadAhead.h"

#include <cerrno>
#include <climits>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvolo {
namespace {

// Any change to the folder's entries, or to the folder itself: a read made
// before it would list what is no longer there.
constexpr std::uint32_t ChangeEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                       IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::optional<TFolderId> FolderAt(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return TFolderId{st.st_dev, st.st_ino};
}

// Whatever fails here (a folder that cannot be read, memory) is left to the
// window's own read, which reports it as it always does.
void ReadAndSort(const std::string& directory, const TFolderReadAhead::TReader& reader,
                 std::promise<std::shared_ptr<const TFolderSnapshot>>& read,
                 std::promise<std::shared_ptr<const TFileListing>>& sorted) {
    std::shared_ptr<const TFolderSnapshot> folder;
    try {
        folder = reader ? reader(directory) : ReadFolder(directory);
    } catch (...) {
    }
    read.set_value(folder);
    std::shared_ptr<const TFileListing> files;
    try {
        if (folder)
            files = ListAllFiles(std::move(folder));
    } catch (...) {
    }
    sorted.set_value(std::move(files));
}

} // namespace

TFolderReadAhead::TFolderReadAhead(const std::string& directory, TReader reader)
    : Inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // The watch comes before the folder is looked at: a change after it,
    // even another folder moved to the path, is seen.
    if (!Inotify.IsOpen() ||
        ::inotify_add_watch(Inotify.Get(), directory.c_str(), ChangeEvents) < 0)
        return;
    Folder = FolderAt(directory);
    if (!Folder)
        return;
    std::promise<std::shared_ptr<const TFolderSnapshot>> read;
    std::promise<std::shared_ptr<const TFileListing>> sorted;
    Read = read.get_future();
    Files = sorted.get_future().share();
    // The promises go with the thread: a sort nobody waits for any more is
    // freed as it ends.
    Worker = std::thread(
        [directory, reader = std::move(reader), read = std::move(read),
         sorted = std::move(sorted)]() mutable { ReadAndSort(directory, reader, read, sorted); });
}

TFolderReadAhead::~TFolderReadAhead() {
    if (Worker.joinable())
        Worker.join();
}

TFolderReadAhead::TTaken TFolderReadAhead::Take(const std::string& directory) {
    if (!Read.valid())
        return {};
    if (FolderAt(directory) != Folder) {
        // Not waited for: the worker frees the read and its sort as it ends.
        Read = {};
        Files = {};
        return {};
    }
    TTaken taken{Read.get(), std::move(Files)};
    if (!taken.Folder || FolderChanged())
        return {};
    return taken;
}

bool TFolderReadAhead::ReadEndsWithin(std::chrono::milliseconds wait) const {
    return !Read.valid() || Read.wait_for(wait) == std::future_status::ready;
}

bool TFolderReadAhead::FolderChanged() const {
    // Nothing queued means nothing changed so far: the kernel queues the
    // event before the call that made the change returns.
    alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
    const ssize_t n = ::read(Inotify.Get(), buffer, sizeof buffer);
    return !(n < 0 && errno == EAGAIN);
}

} // namespace tamvolo
