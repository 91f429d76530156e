/*
 * Offers and runs the undo of the last rename batch that the journal holds for the folder shown in
 * the directory list. The folder is known to the journal by its device and inode, taken with stat
 * at each use. RefreshUndoCommand enables the menu command only when no batch is running and the
 * journal can undo for that identity. MnuFileUndoClick takes the last batch, asks for
 * confirmation, runs the undo under a progress window, marks the batch undone unless cancelled,
 * rereads the file list and reports the files it left through ReportUndoSkips.
 */
#include "Tamvolo1.h"

// The main window: Undo Last Rename.

#include "BatchProgress.h"
#include "Dialogs.h"
#include "DirectoryListBox.h"
#include "Exception.h"
#include "FileListBox.h"
#include "FileRoutines.h"
#include "Undo.h"

#include <QAction>
#include <sys/stat.h>

namespace tamvolo {
namespace {

// The folder's device and inode, which the journal knows its batches by.
bool FolderIdentity(const std::string& folder, struct stat& st) {
    // A failed stat returns false, and both callers then treat the folder as having nothing to
    // undo.
    return ::stat(folder.c_str(), &st) == 0;
}

// The most skipped files named one by one in the report; the rest are only counted.
constexpr std::size_t ListedSkips = 20;

} // namespace

void TMainWindow::RefreshUndoCommand() {
    struct stat st {};
    // The && chain asks the journal only after stat has filled st, so it never sees an unset
    // identity.
    MnuFileUndo->setEnabled(!Running && FolderIdentity(DirectoryListBox->Directory(), st) &&
                            Journal.CanUndo(st.st_dev, st.st_ino));
}

void TMainWindow::MnuFileUndoClick() {
    struct stat st {};
    if (Running || !FolderIdentity(DirectoryListBox->Directory(), st))
        return;
    auto batch = Journal.LastBatchFor(st.st_dev, st.st_ino);
    // A batch already undone offers nothing, even when the journal still returns it.
    if (!batch || batch->Undone)
        return;
    try {
        TUndo undo(*batch);
        // Nothing to rename back: the batch is marked undone so it is no longer offered, and
        // exactly one message follows, the plain one when nothing is missing or else the list of
        // missing files.
        if (undo.Count() == 0) {
            Journal.MarkUndone(*batch);
            if (undo.Missing().empty())
                tamvolo::ShowMessage(
                    tr("There is nothing left to undo in %1").arg(DisplayFileName(batch->Folder)));
            ReportUndoSkips(undo.Missing());
        } else if (MessageDlg(DisplayFileName(UndoQuestion(undo.Count(), batch->Folder)),
                              TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) == mrYes) {
            TBatchProgress progress(this, tr("Undoing"));
            // Set for the run, so that a second click returns at once and RefreshUndoCommand keeps
            // the command disabled.
            Running = true;
            const TUndoResult result =
                undo.Run([&](std::size_t done, std::size_t total, const std::string& name) {
                    return progress.Update(done, total, name);
                });
            Running = false;
            // A cancelled undo stays on offer: the rest can still go back.
            if (!result.Cancelled)
                Journal.MarkUndone(*batch);
            RereadFileList();
            ReportUndoSkips(result.Skipped);
        }
    } catch (Exception& e) {
        // A throw from Run skips the reset after it, so Running is cleared here as well.
        Running = false;
        Dialogs().ShowException(e.Message());
    }
    // Reached on every path past the early returns, so the command follows the journal's state
    // after MarkUndone.
    RefreshUndoCommand();
}

void TMainWindow::ReportUndoSkips(const std::vector<TUndoSkip>& skipped) {
    if (skipped.empty())
        return;
    QString text = tr("These %n files were left as they are:", nullptr, int(skipped.size()));
    for (std::size_t i = 0; i < skipped.size() && i < ListedSkips; ++i) {
        // Each file is shown by its current name, then the name it was to get back. For example,
        // 25 skips give 20 such lines and then "and 5 more".
        text += QLatin1Char('\r') + tr("%1 (to be %2): %3")
                                        .arg(DisplayFileName(skipped[i].NewName),
                                             DisplayFileName(skipped[i].OldName),
                                             QString::fromStdString(skipped[i].Reason));
    }
    if (skipped.size() > ListedSkips)
        text += QLatin1Char('\r') + tr("and %n more", nullptr, int(skipped.size() - ListedSkips));
    tamvolo::ShowMessage(text);
}

} // namespace tamvolo
