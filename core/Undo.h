#pragma once

// Taking a journalled batch back. Each file goes back only while its new name
// still names the very file the batch renamed and its old name is free;
// nothing is ever overwritten, and what cannot go back is listed with why.

#include "FolderCapabilities.h"
#include "Journal.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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
    // Opens the batch's folder and looks at every planned file. Throws
    // Exception when the folder is gone or its path now names another folder.
    explicit TUndo(const TJournalBatch& batch);
    ~TUndo();
    TUndo(const TUndo&) = delete;
    TUndo& operator=(const TUndo&) = delete;

    // How many files the batch renamed and can go back: the "240" of the question.
    std::size_t Count() const { return Pending.size(); }
    // Files the batch renamed that are found neither way, known before Run.
    const std::vector<TUndoSkip>& Missing() const { return Lost; }

    // Renames back, the last renamed file first.
    TUndoResult Run(const TUndoProgress& progress = {});

private:
    enum class TAction { RenameBack, DropExtraLink };
    struct TPending {
        const TJournalFile* File;
        TAction Action;
    };
    void InspectAll();
    void Inspect(const TJournalFile& file,
                 const std::function<std::uint64_t(const std::string&)>& inodeOf);
    bool Restore(const TPending& pending, TUndoResult& result) const;

    const TJournalBatch& Batch;
    int DirFd = -1;
    TFolderCapabilities Caps;      // what the folder offers
    std::vector<TPending> Pending; // in plan order
    std::vector<TUndoSkip> Lost;
};

// The question asked before an undo.
std::string UndoQuestion(std::size_t count, const std::string& folder);

} // namespace tamvolo
