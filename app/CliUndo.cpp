/*
 * Takes back a folder's last journalled batch from the command line. Undo opens the folder, locks
 * it against new batches, and asks the journal which batch to take back; a batch that is still
 * running, being undone or unreadable is refused. A ready batch becomes a TUndo, which is
 * confirmed on a terminal unless --yes is given, then run with progress. The batch is then marked
 * undone, and every skipped file is reported. RunUndo turns any Exception into ExitFailed and
 * flushes the output on every path.
 */
#include "CliUndo.h"

#include "AsciiCase.h"
#include "BatchJournal.h"
#include "CliRename.h"
#include "CliText.h"
#include "Exception.h"
#include "Journal.h"
#include "OwnedFd.h"
#include "Undo.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tamvolo::cli {
namespace {

// y or yes, any case, confirms; anything else, an empty line or the end of
// input declines.
bool AskYes(const std::string& question, TCliOutput& output, std::FILE* answers) {
    output.Prompt(question + " [y/N] ");
    // fgets reads at most 63 bytes, and the rest of a longer answer stays unread in answers. Such
    // an answer is judged on its first piece, so it declines.
    char line[64];
    if (!std::fgets(line, sizeof line, answers))
        return false;
    std::string answer(line);
    // Both \n and \r are stripped, so "yes\r\n" still confirms.
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
        answer.pop_back();
    AsciiLowerInPlace(answer);
    return answer == "y" || answer == "yes";
}

void ReportSkips(const std::vector<TUndoSkip>& skipped, TCliOutput& output) {
    for (const TUndoSkip& skip : skipped)
        output.Error(Text(QT_TRANSLATE_NOOP("tamvolo::cli", "left %1 as it is (to be %2): %3"),
                          {output.Quoted(skip.NewName), output.Quoted(skip.OldName), skip.Reason}));
}

// The folder as the user named it, held open: undo finds its batches by
// its identity, whatever path names it and wherever it has moved.
class TNamedFolder : public TOwnedFd {
public:
    explicit TNamedFolder(const std::string& path)
        : TOwnedFd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
};

int Undo(const TCliRequest& request, TCliOutput& output, std::FILE* answers) {
    const TNamedFolder folder(request.Directory);
    // A folder that cannot be opened is a usage error (ExitUsage), reported with the error its
    // open gave.
    if (folder.Get() < 0) {
        output.Error(Text(QT_TRANSLATE_NOOP("tamvolo::cli", "cannot read folder %1: %2"),
                          {output.Quoted(request.Directory), std::strerror(folder.OpenError())}));
        return ExitUsage;
    }
    // Later messages name the folder by this absolute path. The "nothing to undo" message uses the
    // path as given.
    const std::string shown = AbsoluteFolderPath(folder.Get(), request.Directory);
    // Held to the end: no batch starts renaming in the folder meanwhile.
    const TFolderLock hold(folder.Get(), TFolderLock::TKind::Undo);
    const TJournal journal;
    TUndoChoice choice = ChooseBatch(journal, folder.Get(), hold);
    switch (choice.Kind) {
    case TUndoChoice::TKind::Nothing:
        output.Error(Text(QT_TRANSLATE_NOOP("tamvolo::cli", "nothing to undo in %1"),
                          {output.Quoted(request.Directory)}));
        return ExitOk;
    case TUndoChoice::TKind::Running:
    case TUndoChoice::TKind::Undoing:
        output.Error(StillRunning(output.Quoted(shown), choice.Kind));
        return ExitFailed;
    case TUndoChoice::TKind::Unreadable:
        output.Error(LastBatchUnreadable(output.Quoted(shown), choice.Problem));
        return ExitFailed;
    case TUndoChoice::TKind::Ready:
        break;
    }
    TJournalBatch& batch = *choice.Batch;
    TUndo undo(batch, folder.Get());
    // Records that could not be read are remembered here, so the run fails even when every record
    // that was read is restored.
    const bool incomplete = undo.Unread() > 0;
    if (incomplete)
        output.Error(UnreadRecords(undo.Unread(), batch.Planned));
    // With nothing to rename back, the batch is still marked undone. Missing files are still
    // listed, and the exit status follows the same rule as after a run.
    if (undo.Count() == 0) {
        journal.MarkUndone(batch);
        ReportSkips(undo.Missing(), output);
        output.Error(Text(QT_TRANSLATE_NOOP("tamvolo::cli", "nothing left to undo in %1"),
                          {output.Quoted(shown)}));
        return undo.Missing().empty() && !incomplete ? ExitOk : ExitFailed;
    }
    const std::string question = UndoQuestion(undo.Count(), shown);
    if (!request.Yes) {
        // Without --yes and without a terminal to ask on, nothing is read as an answer: the
        // question is printed with advice, and the run fails.
        if (!::isatty(::fileno(answers))) {
            output.Error(question +
                         Text(QT_TRANSLATE_NOOP("tamvolo::cli",
                                                " Not asked: standard input is not a terminal; "
                                                "give --yes to undo without asking")));
            return ExitFailed;
        }
        if (!AskYes(question, output, answers)) {
            output.Error(Text(QT_TRANSLATE_NOOP("tamvolo::cli", "nothing undone")));
            return ExitFailed;
        }
    }
    output.StartProgress(QT_TRANSLATE_NOOP("tamvolo::cli", "undone %1 of %2"), undo.Count());
    // The callback always returns true, so progress reporting never stops the run early.
    const TUndoResult result = undo.Run([&](std::size_t done, std::size_t, const std::string&) {
        output.Progress(done);
        return true;
    });
    output.EndProgress();
    // Marked undone even when files were skipped. Those files are listed just below with their
    // reasons.
    journal.MarkUndone(batch);
    ReportSkips(result.Skipped, output);
    std::string summary =
        CountText(QT_TRANSLATE_N_NOOP("tamvolo::cli", "%n files renamed back"), result.Restored);
    if (!result.Skipped.empty())
        summary += CountText(QT_TRANSLATE_N_NOOP("tamvolo::cli", ", %n files left as they are"),
                             result.Skipped.size());
    output.Error(summary);
    // ExitOk only when nothing was skipped and every journal record was read.
    return result.Skipped.empty() && !incomplete ? ExitOk : ExitFailed;
}

} // namespace

int RunUndo(const TCliRequest& request, TCliOutput& output, std::FILE* answers) {
    int status;
    // Any Exception from opening, locking, choosing or renaming ends here as "cannot undo" with
    // ExitFailed.
    try {
        status = Undo(request, output, answers);
    } catch (const Exception& e) {
        output.Error(Text(QT_TRANSLATE_NOOP("tamvolo::cli", "cannot undo: %1"), {e.what()}));
        status = ExitFailed;
    }
    output.Flush();
    return status;
}

} // namespace tamvolo::cli
