#pragma once

#include "FolderCapabilities.h"
#include "MessageDialogs.h"
#include "RenameRule.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tamvolo {

// One file the batch will try: its item, its new name and its inode.
struct TPlannedRename {
    std::size_t Item;
    std::string NewName;
    std::uint64_t Inode;
};

// The inode the journal keeps for item i: the directory read's, where the
// folder's directory reads give true numbers, else the one stat gives.
std::uint64_t PlannedInode(const TRenameInputs& inputs, std::size_t i, int dirFd,
                           bool listingInodes);

// Whether each file is looked for before its rename, to pass over one gone
// or turned into a folder. Renaming onto a placeholder fails for both by
// itself, so there a look is spared (each is a round trip on FUSE) and taken
// only after a failure.
bool LookBeforeRename(const TFolderCapabilities& caps);

// The batch's two dialogs and its closing re-read of the file list.
class TRenameBatchUi {
public:
    virtual ~TRenameBatchUi() = default;
    // The error dialog: Yes, No and All; the answer. Messages are text to
    // show: names in them are already in their displayed form, and a carriage
    // return starts a new line.
    virtual TModalResult AskProceed(const QString& message) = 0;
    virtual void ShowMessage(const QString& message) = 0;
    virtual void RereadFileList() = 0;
    // Before each file: how many are done of the total, and the name of the
    // one about to go. False stops the batch there, as No does.
    virtual bool Progress(std::size_t /*done*/, std::size_t /*total*/,
                          const std::string& /*name*/) {
        return true;
    }
    // The plan could not be kept for undo; true renames all the same. The
    // message is text to show, as for AskProceed.
    virtual bool ProceedWithoutJournal(const QString& /*message*/) { return false; }
    // Runs work that asks nothing of the user and returns when it is done:
    // the batch's plan and its journal, which take long at a million files.
    // A window runs it where it keeps the window answering; here at once.
    virtual void RunAside(const std::function<void()>& work) { work(); }
};

// Sees the whole plan before the first rename and the end of the batch.
class TRenameObserver {
public:
    virtual ~TRenameObserver() = default;
    // False with a reason when the plan cannot be kept.
    virtual bool Planned(const TRenameInputs& inputs, int dirFd,
                         const std::vector<TPlannedRename>& plan, std::string& reason) = 0;
    // tried: how many files of the plan the batch went through; renamed: how
    // many of them it gave a new name.
    virtual void Ended(std::size_t tried, std::size_t renamed) = 0;
};

// One walk over the list in its order, renaming each taking-part item whose
// name begins with the find prefix. Files renamed before a stop stay renamed.
class TRenameBatch {
public:
    explicit TRenameBatch(TRenameBatchUi& ui) : Ui(ui) {}

    void RenameFiles(const TRenameInputs& inputs);

    // Told of every batch's plan and end; none when null.
    TRenameObserver* Observer = nullptr;

    // The error dialog's All answer for the running batch; every batch clears it.
    bool IgnoreRenameErrors = false;

private:
    // False when the batch is to stop after this file; counts a rename done.
    bool RenameOneFile(const std::string& name, const std::string& newName);
    std::vector<TPlannedRename> MakePlan() const;
    bool ProceedWithoutJournal(const std::string& reason);
    // The number of files of the plan gone through.
    std::size_t RunPlan(const std::vector<TPlannedRename>& plan);

    TRenameBatchUi& Ui;
    const TRenameInputs* Inputs = nullptr;
    int DirFd = -1;           // the running batch's directory
    TFolderCapabilities Caps; // what the running batch's folder offers
    std::size_t RenamedCount = 0;
};

} // namespace tamvolo
