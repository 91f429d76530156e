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
    TJournalBatch head;
    head.Folder = inputs.Directory;
    head.Device = st.st_dev;
    head.FolderInode = st.st_ino;
    head.Time = std::time(nullptr);
    // Encoded straight from the plan, without a copy of every name.
    std::size_t nameBytes = 0;
    for (const TPlannedRename& p : plan)
        nameBytes += inputs.Items[p.Item].size() + p.NewName.size();
    TJournalEncoder encoder(head, plan.size(), nameBytes);
    for (const TPlannedRename& p : plan)
        encoder.AddFile(p.Inode, inputs.Items[p.Item], p.NewName);
    if (Journal.Begin(encoder.Take()))
        return true;
    reason = std::strerror(errno);
    return false;
}

void TBatchJournal::Ended(std::size_t tried) {
    Journal.End(tried);
}

} // namespace tamvolo
