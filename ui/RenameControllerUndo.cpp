#include "RenameController.h"

// The rename controller: Undo Last Rename.

#include "BatchProgress.h"
#include "Dialogs.h"
#include "DirectoryListBox.h"
#include "Exception.h"
#include "FileListBox.h"
#include "FileRoutines.h"
#include "OwnedFd.h"
#include "Tamvolo1.h"
#include "Undo.h"

#include <QAction>
#include <fcntl.h>
#include <unistd.h>

namespace tamvolo {
namespace {

// The folder the window shows, held open: the journal knows its batches by
// its device and inode, whatever path leads to it.
class TShownFolder : public TOwnedFd {
public:
    explicit TShownFolder(const std::string& path)
        : TOwnedFd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
};

constexpr std::size_t ListedSkips = 20;

// How long a look at the journal for the Undo command is waited for on the
// GUI thread: most take a few milliseconds, and are told before a menu shows.
constexpr std::chrono::milliseconds UndoLookWait{40};

QString Sentence(const std::string& text) {
    QString shown = DisplayFileName(text);
    if (!shown.isEmpty())
        shown[0] = shown[0].toUpper();
    return shown;
}

} // namespace

void TRenameController::RefreshUndoCommand() {
    if (Running) {
        UndoLook.Drop();
        Window.MnuFileUndo->setEnabled(false);
        return;
    }
    const std::string shown = Window.DirectoryListBox->Directory();
    // Not offered in another folder before its look has told: its command
    // would be the last folder's.
    if (shown != UndoCommandFolder)
        Window.MnuFileUndo->setEnabled(false);
    UndoLook.Start(shown, UndoLookWait);
}

void TRenameController::UndoLookTold(const std::string& folder, bool offered) {
    // Also on while a batch of another program runs there or the last batch
    // is damaged: the command then says so.
    if (folder != Window.DirectoryListBox->Directory())
        return;
    UndoCommandFolder = folder;
    Window.MnuFileUndo->setEnabled(!Running && offered);
}

void TRenameController::Undo() {
    if (Running)
        return;
    // What a look finds now may be changed by the undo: the next one tells.
    UndoLook.Drop();
    const std::string shown = Window.DirectoryListBox->Directory();
    const TShownFolder folder(shown);
    if (folder.Get() < 0)
        return;
    try {
        // Held to the end: no batch starts renaming in the folder meanwhile.
        const TFolderLock hold(folder.Get(), TFolderLock::TKind::Undo);
        TUndoChoice choice = ChooseBatch(Journal, folder.Get(), hold);
        if (choice.Kind == TUndoChoice::TKind::Running ||
            choice.Kind == TUndoChoice::TKind::Undoing)
            tamvolo::ShowMessage(Sentence(StillRunning(shown, choice.Kind)));
        else if (choice.Kind == TUndoChoice::TKind::Unreadable)
            tamvolo::ShowMessage(Sentence(LastBatchUnreadable(shown, choice.Problem)));
        else if (choice.Kind == TUndoChoice::TKind::Ready)
            UndoBatch(*choice.Batch, folder.Get(), shown);
    } catch (Exception& e) {
        Running = false;
        Dialogs().ShowException(e.Message());
    }
    RefreshUndoCommand();
}

void TRenameController::UndoBatch(TJournalBatch& batch, int dirFd, const std::string& shown) {
    TUndo undo(batch, dirFd);
    const QString unread = undo.Unread() > 0
                               ? QString::fromStdString(UnreadRecords(undo.Unread(), batch.Planned))
                               : QString();
    if (undo.Count() == 0) {
        Journal.MarkUndone(batch);
        if (undo.Missing().empty())
            tamvolo::ShowMessage(
                TMainWindow::tr("There is nothing left to undo in %1").arg(DisplayFileName(shown)) +
                (unread.isEmpty() ? QString() : QLatin1Char('\r') + unread));
        ReportUndoSkips(undo.Missing());
        return;
    }
    QString question = DisplayFileName(UndoQuestion(undo.Count(), shown));
    if (!unread.isEmpty())
        question += QLatin1Char('\r') + unread;
    if (MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) != mrYes)
        return;
    TBatchProgress progress(&Window, TMainWindow::tr("Undoing"));
    Running = true;
    const TUndoResult result =
        undo.Run([&](std::size_t done, std::size_t total, const std::string& name) {
            return progress.Update(done, total, name);
        });
    Running = false;
    // A cancelled undo stays on offer: the rest can still go back.
    if (!result.Cancelled)
        Journal.MarkUndone(batch);
    RereadFileList();
    ReportUndoSkips(result.Skipped);
}

void TRenameController::ReportUndoSkips(const std::vector<TUndoSkip>& skipped) {
    if (skipped.empty())
        return;
    QString text =
        TMainWindow::tr("These %n files were left as they are:", nullptr, int(skipped.size()));
    for (std::size_t i = 0; i < skipped.size() && i < ListedSkips; ++i) {
        text += QLatin1Char('\r') + TMainWindow::tr("%1 (to be %2): %3")
                                        .arg(DisplayFileName(skipped[i].NewName),
                                             DisplayFileName(skipped[i].OldName),
                                             QString::fromStdString(skipped[i].Reason));
    }
    if (skipped.size() > ListedSkips)
        text += QLatin1Char('\r') +
                TMainWindow::tr("and %n more", nullptr, int(skipped.size() - ListedSkips));
    tamvolo::ShowMessage(text);
}

} // namespace tamvolo
