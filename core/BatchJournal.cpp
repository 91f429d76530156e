#include "BatchJournal.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

namespace tamvolo {

bool TBatchJournal::Planned(const TRenameInputs& inputs, int dirFd,
                            const std::vector<TPlannedRename>& plan, std::string& reason) {
    // The folder is known by its device and inode, so an undo finds it again
    // and never acts on another folder that took its path.
    struct stat st {};
    if (dirFd < 0 || ::fstat(dirFd, &st) != 0) {
        reason = std::strerror(dirFd < 0 ? ENOENT : errno);
        return false;
    }
    TJournalBatch batch;
    batch.Folder = inputs.Directory;
    batch.Device = st.st_dev;
    batch.FolderInode = st.st_ino;
    batch.Time = std::time(nullptr);
    batch.Files.reserve(plan.size());
    for (const TPlannedRename& p : plan)
        batch.Files.push_back({p.Inode, inputs.Items[p.Item], p.NewName});
    if (Journal.Begin(batch))
        return true;
    reason = std::strerror(errno);
    return false;
}

void TBatchJournal::Ended(std::size_t tried) {
    Journal.End(tried);
}

} // namespace tamvolo
