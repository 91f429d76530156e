#pragma once

#include "BatchJournal.h"
#include "Journal.h"
#include "PreviewRunner.h"
#include "RenameBatch.h"
#include "UndoLookRunner.h"

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tamvolo {

class TBatchProgress;
class TMainWindow;
struct TUndoSkip;

// The rename as the window runs it, beside the window: the batch and its
// journal, undo, and the preview of the next Rename with what it keeps
// between keystrokes. The window holds the controls; this holds the work
// done with what they say.
class TRenameController final : public QObject, private TRenameBatchUi {
public:
    explicit TRenameController(TMainWindow& window);
    ~TRenameController() override;

    // Follows the controls whose changes change the preview; once the
    // window's controls exist.
    void Connect();

    // What the next batch works on: the listed rows, their selected flags,
    // the folder they were read from, and the window's prefixes and case
    // choice. Preview and Rename both take their inputs here. The rows and
    // flags are taken again only after the list or its selection changed.
    const TRenameInputs& BatchInputs();

    void Rename();
    void Undo();
    // Enables Undo Last Rename when the journal holds an undoable batch for
    // the folder shown. The journal is looked at on a worker; a short look
    // is told before this returns, a longer one when it ends.
    void RefreshUndoCommand();
    // A look at the journal for the Undo command still runs.
    bool UndoLookPending() const { return UndoLook.Pending(); }
    // A look, wanted or old, still runs on a worker.
    bool UndoLookWorking() const { return UndoLook.Working(); }
    // Tests make the look slow.
    void SetUndoLook(TUndoLookRunner::TLook look) { UndoLook.Look = std::move(look); }
    // Shows what the next Rename would do, or nothing when the preview is
    // off or the batch would change nothing.
    void UpdatePreview();
    // True while a batch or an undo runs: the window takes no other command.
    bool Busy() const { return Running; }

    // From how many listed files on the dry run walks off the GUI thread, the
    // rows in view shown first; below it the whole walk takes less than a
    // frame. The walk looks at each file on the disk where the file system
    // marks files immutable (ext4, tmpfs, ...): 10,000 files took 60-110 ms on
    // the GUI thread. Tests lower it.
    int PreviewInBackgroundFrom = 2000;

private:
    // TRenameBatchUi: the batch asks and tells through the window's dialogs.
    TModalResult AskProceed(const QString& message) override;
    void ShowMessage(const QString& message) override;
    void RereadFileList() override;
    bool Progress(std::size_t done, std::size_t total, const std::string& name) override;
    bool ProceedWithoutJournal(const QString& message) override;
    void RunAside(const std::function<void()>& work) override;

    // The rule of the window's fields into Inputs: prefixes, case, Ignore Case.
    void TakeRule();
    void TakeRows();
    void TakeSelection();
    // The listed names' places in the folder, for the dry run.
    const std::shared_ptr<const std::vector<std::int32_t>>& Positions();
    void ShowPreview(TPreviewMarks preview, const TRenameInputs& inputs);
    void PreviewWalked(TPreviewMarks preview, const TPreviewRunner::TJob& job);

    // The Undo command's state from a look at the journal for folder.
    void UndoLookTold(const std::string& folder, bool offered);
    // Asks, then takes the batch back in the folder open at dirFd.
    void UndoBatch(TJournalBatch& batch, int dirFd, const std::string& shown);
    void ReportUndoSkips(const std::vector<TUndoSkip>& skipped);

    TMainWindow& Window;
    TRenameBatch Batch;
    TJournal Journal;
    TBatchJournal Recorder{Journal};
    TBatchProgress* ActiveProgress = nullptr;
    bool Running = false;

    // The batch's inputs, kept between keystrokes: the rows change only with
    // a read of the list or a change on the disk (a new listing), the
    // selected flags only with the selection.
    TRenameInputs Inputs;
    bool SelectionStale = true;
    // Each listed name's place in the folder, for the rows in Inputs;
    // shared with a walk in the background.
    std::shared_ptr<const std::vector<std::int32_t>> PositionsOfRows;

    // The folder the Undo command's state was last told for; empty before.
    std::string UndoCommandFolder;
    // After Journal: goes first, waiting for the look that reads it.
    TUndoLookRunner UndoLook{Journal, [this](const std::string& folder, bool offered) {
                                 UndoLookTold(folder, offered);
                             }};

    TPreviewRunner PreviewRunner{[this](TPreviewMarks marks, const TPreviewRunner::TJob& job) {
        PreviewWalked(std::move(marks), job);
    }};
};

} // namespace tamvolo
