#include "CliBatch.h"

#include "BatchJournal.h"
#include "CliRename.h"
#include "CliText.h"
#include "RenameBatch.h"

#include <cstring>

namespace tamvolo::cli {
namespace {

// Why a rename failed, named by its true cause where the system's answer
// does not tell it.
std::string RenameFailure(const TFileOutcome& outcome) {
    switch (outcome.Cause) {
    case TFailureCause::FileImmutable:
        return Text(
            QT_TRANSLATE_NOOP("tamvolo::cli", "the file is marked immutable or append-only"));
    case TFailureCause::StickyFolder:
        return Text(QT_TRANSLATE_NOOP("tamvolo::cli",
                                      "the folder is sticky and the file belongs to another user"));
    case TFailureCause::NoSafeRename:
        return outcome.Reason;
    case TFailureCause::System:
        break;
    }
    return std::strerror(outcome.Error);
}

// The command line's side of the rename batch: each file's outcome becomes
// a record, a failure on standard error and a count, and the batch stops
// where the options and signals say. The journal is kept as in the window.
class TCliBatch final : public TRenameBatchUi, public TRenameObserver {
public:
    TCliBatch(bool keepGoing, const TStopSignals& stopSignals, TCliOutput& output, TCounts& counts)
        : KeepGoing(keepGoing), StopSignals(stopSignals), Output(output), Counts(counts) {}

    bool JournalFailed = false;

    // Never asked: FileDone answers for the batch.
    TModalResult AskProceed(const QString& /*message*/) override { return mrNo; }
    // No files or none matching: the summary says so.
    void ShowMessage(const QString& /*message*/) override {}
    void RereadFileList() override {}
    bool ProceedWithoutJournal(const QString& /*message*/) override { return false; }

    bool Progress(std::size_t done, std::size_t total, const std::string& /*name*/) override {
        if (!ProgressStarted)
            Output.StartProgress(QT_TRANSLATE_NOOP("tamvolo::cli", "renamed %1 of %2"), total);
        ProgressStarted = true;
        Output.Progress(done);
        return true;
    }

    // The plan is on disk before the first rename, so the batch can be taken
    // back with --undo, even after a crash halfway through. A signal before
    // the plan stops the batch before its journal.
    bool Planned(const TRenameInputs& inputs, int dirFd, const TPlan& plan,
                 std::string& reason) override {
        Counts.Matched = int(plan.size());
        Counts.Stop = StopAfterFile(false, KeepGoing, StopSignals, Output);
        if (Counts.Stop != TStop::None) {
            Counts.NotTried = Counts.Matched;
            return false;
        }
        if (BatchJournal.Planned(inputs, dirFd, plan, reason))
            return true;
        JournalFailed = true;
        Output.Error(
            Text(QT_TRANSLATE_NOOP("tamvolo::cli",
                                   "cannot write the undo journal in %1 (%2); nothing renamed"),
                 {Output.Quoted(Journal.Directory()), reason}));
        return false;
    }

    void Ended(std::size_t tried, std::size_t renamed,
               const std::vector<std::uint64_t>& notRenamed) override {
        if (ProgressStarted)
            Output.EndProgress();
        BatchJournal.Ended(tried, renamed, notRenamed);
    }

    TAfterFile FileDone(const TFileOutcome& outcome) override {
        const std::string name(outcome.Name);
        bool failed = false;
        switch (outcome.Result) {
        case TFileResult::Renamed:
            ++Counts.Renamed;
            Output.Renamed(name, std::string(outcome.NewName));
            break;
        case TFileResult::Unchanged:
            ++Counts.Unchanged;
            break;
        case TFileResult::Gone:
            ++Counts.Gone;
            break;
        case TFileResult::Failed:
            ++Counts.Failed;
            failed = true;
            Output.Error(Text(QT_TRANSLATE_NOOP("tamvolo::cli", "cannot rename %1 to %2: %3"),
                              {Output.Quoted(name), Output.Quoted(std::string(outcome.NewName)),
                               RenameFailure(outcome)}));
            break;
        case TFileResult::NotTried:
            ++Counts.NotTried;
            return TAfterFile::Stop;
        }
        if (!outcome.LeftAs.empty())
            TellLeftAside(name, outcome.LeftAs);
        Counts.Stop = StopAfterFile(failed, KeepGoing, StopSignals, Output);
        return Counts.Stop == TStop::None ? TAfterFile::GoOn : TAfterFile::Stop;
    }

private:
    // A file of ours or another program's that a rename could not put back.
    void TellLeftAside(const std::string& name, const std::string& leftAs) {
        ++Counts.LeftAside;
        Output.Error(
            Text(QT_TRANSLATE_NOOP("tamvolo::cli", "while renaming %1, a file was left as %2: "
                                                   "it could not be put back under its name"),
                 {Output.Quoted(name), Output.Quoted(leftAs)}));
    }

    bool KeepGoing;
    const TStopSignals& StopSignals;
    TCliOutput& Output;
    TCounts& Counts;
    bool ProgressStarted = false;
    TJournal Journal;
    TBatchJournal BatchJournal{Journal};
};

} // namespace

TStop StopAfterFile(bool failed, bool keepGoing, const TStopSignals& stopSignals,
                    const TCliOutput& output) {
    if (output.OutputError())
        return TStop::OutputFailed;
    if (stopSignals.Caught())
        return TStop::Interrupted;
    return failed && !keepGoing ? TStop::Failure : TStop::None;
}

int RunBatch(const TRenameInputs& inputs, bool keepGoing, int fd, const TStopSignals& stopSignals,
             TCliOutput& output, TCounts& counts) {
    TCliBatch cli(keepGoing, stopSignals, output, counts);
    TRenameBatch batch(cli);
    batch.Observer = &cli;
    batch.RenameFilesAt(inputs, fd);
    if (cli.JournalFailed)
        return ExitFailed;
    return counts.Failed || counts.LeftAside ? ExitFailed : ExitOk;
}

} // namespace tamvolo::cli
