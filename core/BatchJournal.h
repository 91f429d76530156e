#pragma once

#include "Journal.h"
#include "RenameBatch.h"

namespace tamvolo {

// Writes each batch's plan to the journal before its first rename, and its
// end mark when it ends.
class TBatchJournal : public TRenameObserver {
public:
    explicit TBatchJournal(TJournal& journal) : Journal(journal) {}

    bool Planned(const TRenameInputs& inputs, int dirFd, const std::vector<TPlannedRename>& plan,
                 std::string& reason) override;
    void Ended(std::size_t tried) override;

private:
    TJournal& Journal;
};

} // namespace tamvolo
