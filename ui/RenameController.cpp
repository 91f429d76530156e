#include "RenameController.h"

// The rename controller: the batch's inputs and the batch itself.

#include "BatchProgress.h"
#include "Dialogs.h"
#include "DirectoryListBox.h"
#include "Exception.h"
#include "FileListBox.h"
#include "FreedMemory.h"
#include "OffGuiThread.h"
#include "Tamvolo1.h"

namespace tamvolo {

TRenameController::TRenameController(TMainWindow& window)
    : QObject(&window), Window(window), Batch(*this) {
    Batch.Observer = &Recorder;
}

TRenameController::~TRenameController() = default;

const TRenameInputs& TRenameController::BatchInputs() {
    TakeRule();
    // A new listing comes with every read and every change on the disk; the
    // one held here keeps its address taken, so an equal address is the same rows.
    if (Inputs.Items.Listing() != Window.FileListBox->Listing().get())
        TakeRows();
    if (SelectionStale)
        TakeSelection();
    return Inputs;
}

void TRenameController::TakeRule() {
    Window.FillRule(Inputs);
}

void TRenameController::TakeRows() {
    // A view of the list's own rows: no name is copied.
    Inputs.Items = TNameList(Window.FileListBox->Listing());
    // The folder the rows were read from, which is the process's current one.
    Inputs.Directory = Window.FileListBox->Directory();
    PositionsOfRows.reset();
    SelectionStale = true;
}

void TRenameController::TakeSelection() {
    const TFileListBox& list = *Window.FileListBox;
    // The batch's own form: no selected flags at all when none is selected.
    Inputs.Selected.clear();
    if (list.SelCount() > 0) {
        const int count = list.Count();
        Inputs.Selected.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i)
            Inputs.Selected.push_back(list.Selected(i));
    }
    SelectionStale = false;
}

void TRenameController::Rename() {
    if (Running)
        return;
    // A dry run still walking the rows the batch is about to rename is of no
    // use: it would hold its read and its marks through the batch and the
    // read after it, and take the batch's time.
    PreviewRunner.Stop();
    TBatchProgress progress(&Window, TMainWindow::tr("Renaming"));
    {
        // A copy: the list is read again before the batch returns, and that
        // read takes new rows here. The copy holds the old read until it goes.
        const TRenameInputs inputs = BatchInputs();
        Running = true;
        // A look at the journal that began before the batch tells of before it.
        UndoLook.Drop();
        ActiveProgress = &progress;
        // The batch's own renames are not followed one by one: the list is
        // read again at its end.
        Window.FileListBox->HoldFolderWatch(true);
        Window.DirectoryListBox->HoldFolderWatch(true);
        Batch.RenameFiles(inputs);
        Window.DirectoryListBox->HoldFolderWatch(false);
        Window.FileListBox->HoldFolderWatch(false);
        ActiveProgress = nullptr;
        Running = false;
    }
    ReturnFreedMemory(); // the old read
    RefreshUndoCommand();
}

bool TRenameController::Progress(std::size_t done, std::size_t total, const std::string& name) {
    return !ActiveProgress || ActiveProgress->Update(done, total, name);
}

// The plan and the journal of a large batch: the window keeps painting and
// the progress dialog comes up as it would for the renames.
void TRenameController::RunAside(const std::function<void()>& work) {
    RunOffGuiThread(work, true, [this] {
        if (ActiveProgress)
            ActiveProgress->Preparing();
    });
}

bool TRenameController::ProceedWithoutJournal(const QString& message) {
    return MessageDlg(message, TMsgDlgType::mtWarning, mbYes | mbNo, 0) == mrYes;
}

TModalResult TRenameController::AskProceed(const QString& message) {
    return MessageDlg(message, TMsgDlgType::mtError, mbYes | mbNo | mbAll, 0);
}

void TRenameController::ShowMessage(const QString& message) {
    tamvolo::ShowMessage(message);
}

void TRenameController::RereadFileList() {
    // What the dry run kept of the old rows is of no use after the batch;
    // it goes before the new read is made beside the old one.
    PreviewRunner.Stop();
    PositionsOfRows.reset();
    ReturnFreedMemory(); // the batch's plan
    try {
        Window.FileListBox->RereadFileList();
    } catch (Exception& e) {
        Dialogs().ShowException(e.Message());
    }
}

} // namespace tamvolo
