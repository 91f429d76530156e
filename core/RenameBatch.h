#pragma once

#include "BatchOutcome.h"
#include "FolderCapabilities.h"
#include "Journal.h"
#include "MessageDialogs.h"
#include "RenameRule.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tamvolo {

// What the journal keeps to tell a file again at undo: its inode, and where
// the folder's inode numbers do not outlive a remount, its size and time.
struct TPlannedIdentity {
    std::uint64_t Inode = 0;
    std::optional<TFileLook> Look;
};

// One file the batch will try: its item and its identity. Its new name is
// made from the rule again where it is needed (NewNameInto), so that a plan
// of a million files holds no names of its own.
struct TPlannedRename {
    std::uint64_t Inode;
    std::uint32_t Item; // the list's rows are 32-bit positions too
};

// The files a batch will try, in its order: 16 bytes a file. A file's look
// (size and time) is kept only where the folder's inode numbers do not last
// (FUSE), beside the files, so that a plan over a folder whose numbers last
// holds none.
class TPlan {
public:
    void Add(std::size_t item, std::uint64_t inode,
             const std::optional<TFileLook>& look = std::nullopt);
    std::size_t size() const { return Files.size(); }
    bool empty() const { return Files.empty(); }
    const TPlannedRename& operator[](std::size_t k) const { return Files[k]; }
    const TPlannedRename& front() const { return Files.front(); }
    std::vector<TPlannedRename>::const_iterator begin() const { return Files.begin(); }
    std::vector<TPlannedRename>::const_iterator end() const { return Files.end(); }
    const std::optional<TFileLook>& LookOf(std::size_t k) const;

private:
    std::vector<TPlannedRename> Files;
    std::vector<std::optional<TFileLook>> Looks; // empty, or one per file
};

// The identity of item i: the directory read's inode, where the folder's
// directory reads give true numbers; else stat's inode, and with it the
// file's size and time, since such numbers last only while the folder's
// file system stays mounted.
TPlannedIdentity PlannedIdentity(const TRenameInputs& inputs, std::size_t i, int dirFd,
                                 bool listingInodes);

// Whether each file is looked for before its rename, to pass over one gone
// or turned into a folder. Renaming onto a placeholder fails for both by
// itself, so there a look is spared (each is a round trip on FUSE) and taken
// only after a failure.
bool LookBeforeRename(const TFolderCapabilities& caps);

// What the batch does after a file.
enum class TAfterFile : unsigned char {
    GoOn,
    Stop,
    Ask, // the error dialog decides (skipped after All unless a file is left aside)
};

// The batch's two dialogs, its closing re-read of the file list, and each
// file's outcome.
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
    // Each file's outcome as the batch meets it, and what to do next. After
    // a stop, the files not tried are told too (their answer is not asked).
    // By default the error dialog follows a failure or a file left under a
    // temporary name, and everything else goes on.
    virtual TAfterFile FileDone(const TFileOutcome& outcome) {
        const bool troubled = outcome.Result == TFileResult::Failed || !outcome.LeftAs.empty();
        return troubled ? TAfterFile::Ask : TAfterFile::GoOn;
    }
};

// Sees the whole plan before the first rename and the end of the batch.
class TRenameObserver {
public:
    virtual ~TRenameObserver() = default;
    // False with a reason when the plan cannot be kept.
    virtual bool Planned(const TRenameInputs& inputs, int dirFd, const TPlan& plan,
                         std::string& reason) = 0;
    // tried: how many files of the plan the batch went through; renamed: how
    // many of them it gave a new name; notRenamed: the plan's positions of
    // the others.
    virtual void Ended(std::size_t tried, std::size_t renamed,
                       const std::vector<std::uint64_t>& notRenamed) = 0;
};

// One walk over the list in its order, renaming each taking-part item whose
// name begins with the find prefix. Files renamed before a stop stay renamed.
class TRenameBatch {
public:
    explicit TRenameBatch(TRenameBatchUi& ui) : Ui(ui) {}

    // The names are taken against the process's current directory.
    void RenameFiles(const TRenameInputs& inputs);
    // The same against the folder dirFd, which the caller holds open.
    void RenameFilesAt(const TRenameInputs& inputs, int dirFd);

    // Told of every batch's plan and end; none when null.
    TRenameObserver* Observer = nullptr;

    // The error dialog's All answer for the running batch; every batch clears it.
    bool IgnoreRenameErrors = false;

private:
    TPlan MakePlan() const;
    bool ProceedWithoutJournal(const std::string& reason);
    // The number of files of the plan gone through.
    std::size_t RunPlan(const TPlan& plan);
    TFileOutcome RenameOneFile(std::size_t position, const std::string& name,
                               const std::string& newName);
    // False when the batch is to stop after this file.
    bool GoOnAfter(const TFileOutcome& outcome);
    bool AskProceed(const TFileOutcome& outcome);
    void TellNotTried(const TPlan& plan, std::size_t from);

    TRenameBatchUi& Ui;
    const TRenameInputs* Inputs = nullptr;
    int DirFd = -1;           // the running batch's directory
    TFolderCapabilities Caps; // what the running batch's folder offers
    bool LookFirst = true;    // LookBeforeRename(Caps)
    // Asks why a rename failed; opened at the batch's first failure.
    std::optional<TDiskPathLookup> Lookup;
    std::size_t RenamedCount = 0;
    std::vector<std::uint64_t> NotRenamed; // the plan's files tried but not renamed
};

} // namespace tamvolo
