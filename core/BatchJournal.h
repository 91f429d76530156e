#pragma once

#include "Journal.h"
#include "RenameBatch.h"

#include <memory>

namespace tamvolo {

// Writes each batch's plan to the journal before its first rename, and its
// end mark when it ends. While the batch runs it holds its folder, so that an
// undo of the folder waits for its end.
class TBatchJournal : public TRenameObserver {
public:
    explicit TBatchJournal(TJournal& journal) : Journal(journal) {}

    bool Planned(const TRenameInputs& inputs, int dirFd, const TPlan& plan,
                 std::string& reason) override;
    void Ended(std::size_t tried, std::size_t renamed,
               const std::vector<std::uint64_t>& notRenamed) override;

private:
    TJournal& Journal;
    std::unique_ptr<TFolderLock> Hold;
};

// Where the descriptor of a folder leads, as the kernel tells it; empty when
// it cannot be told.
std::string FolderPathOf(int dirFd);

// The folder's absolute path, for showing: where the descriptor leads, or
// the typed path made absolute when that cannot be told.
std::string AbsoluteFolderPath(int dirFd, const std::string& typed);

} // namespace tamvolo
