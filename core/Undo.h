#pragma once

// Taking a journalled batch back. Each file goes back only while its new name
// still names the very file the batch renamed and its old name is free;
// nothing is ever overwritten, and what cannot go back is listed with why.

#include "FolderCapabilities.h"
#include "Journal.h"
#include "OwnedFd.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tamvolo {

struct TUndoSkip {
    std::string OldName;
    std::string NewName;
    std::string Reason;
};

struct TUndoResult {
    std::size_t Restored = 0;
    std::vector<TUndoSkip> Skipped;
    bool Cancelled = false;
};

// Called before each file with the count done, the total and the file's
// current name; false stops after the file before.
using TUndoProgress =
    std::function<bool(std::size_t done, std::size_t total, const std::string& name)>;

class TUndo {
public:
    // Looks at every planned file of the batch in the folder open at dirFd
    // (the folder as the user named it now, wherever it has moved). Throws
    // Exception when that folder is not the batch's. Records that are not
    // names within the folder, as a batch makes them, are refused here,
    // before anything moves, and listed among Missing.
    TUndo(const TJournalBatch& batch, int dirFd);
    TUndo(const TUndo&) = delete;
    TUndo& operator=(const TUndo&) = delete;

    // How many files the batch renamed and can go back: the "240" of the question.
    std::size_t Count() const { return Pending.size(); }
    // Files the batch renamed that are found neither way, or whose record is
    // refused, known before Run.
    const std::vector<TUndoSkip>& Missing() const { return Lost; }
    // Files the plan announced that could not be read from the journal.
    std::uint64_t Unread() const;

    // Renames back, the last renamed file first.
    TUndoResult Run(const TUndoProgress& progress = {});

private:
    enum class TAction { RenameBack, DropExtraLink };
    struct TPending {
        const TJournalFile* File;
        TAction Action;
    };
    void InspectAll();
    bool Restore(const TPending& pending, TUndoResult& result) const;

    const TJournalBatch& Batch;
    TOwnedFd Dir;
    TFolderCapabilities Caps;      // what the folder offers
    std::vector<TPending> Pending; // in plan order
    std::vector<TUndoSkip> Lost;
};

// What undo finds for a folder in the journal.
struct TUndoChoice {
    enum class TKind {
        Nothing,    // no batch of the folder left to take back
        Ready,      // Batch is the one to take back
        Running,    // a batch is still renaming in the folder
        Undoing,    // another undo holds the folder
        Unreadable, // the folder's last batch could not be read: Problem says why
    };
    TKind Kind = TKind::Nothing;
    std::optional<TJournalBatch> Batch;
    std::string Problem;
};

// The batch undo offers for the folder open at dirFd: its newest batch that
// renamed something, unless that one is undone already. A batch cut off
// before its end counts as having renamed something when any of its files is
// found under its new name or has gone from its old one.
TUndoChoice ChooseBatch(const TJournal& journal, int dirFd);
// The same choice, read without keeping any batch's files: Batch holds the
// chosen batch's record and end mark, its Files empty. Enough to tell whether
// undo has something to offer (a menu command's state), not to undo it. The
// files of a batch cut off before its end are walked up to the first one
// found renamed or gone; the journal remembers that one for the next look,
// and, while the folder's names are seen not to change, that none was.
// Safe beside a batch or an undo on another thread, and beside other looks.
// Once stop is set (from another thread) the look ends soon, its answer
// Nothing and of no use, and the journal remembers nothing of its walk.
TUndoChoice ChooseBatchHead(const TJournal& journal, int dirFd,
                            const std::atomic<bool>* stop = nullptr);
// The same for an undo about to run, which holds the folder with hold: when
// the folder is held by others, says by whom.
TUndoChoice ChooseBatch(const TJournal& journal, int dirFd, const TFolderLock& hold);

// The question asked before an undo.
std::string UndoQuestion(std::size_t count, const std::string& folder);
// "N of M files could not be read from the journal"
std::string UnreadRecords(std::uint64_t unread, std::uint64_t planned);
// "a batch is still renaming files in DIR; undo it once it has ended", or
// for Undoing "another undo is running in DIR"
std::string StillRunning(const std::string& folder, TUndoChoice::TKind kind);
// "the last batch in DIR could not be read: PROBLEM"
std::string LastBatchUnreadable(const std::string& folder, const std::string& problem);

} // namespace tamvolo
