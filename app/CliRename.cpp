/*
 * Carries out a parsed rename request: it opens the folder, lists the matching names, then passes
 * them either to the real batch through RunBatch or to a preview that is walked file by file here
 * for a dry run. One TCounts is filled along either path, and StopAfterFile is consulted after
 * each file so a dry run stops where the real run would. Finish then flushes the records due,
 * writes the summary and, for a run cut short, the undo command. RunRename derives the exit status
 * last, letting output failure and signals override what the batch returned.
 */
#include "CliRename.h"

#include "CliBatch.h"
#include "CliSignals.h"
#include "CliText.h"
#include "DirectoryReader.h"
#include "Exception.h"
#include "FolderSnapshot.h"
#include "OwnedFd.h"
#include "RenamePreview.h"
#include "RenameRule.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tamvolo::cli {
namespace {

// The folder is opened once; its descriptor is what RunBatch renames against, and a negative Get()
// with OpenError tells ListFolder why the open failed.
class TFolder : public TOwnedFd {
public:
    explicit TFolder(const std::string& path)
        : TOwnedFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
};

// A failure stop with no files left untried adds nothing, since the failure was on the last file
// and the failed count already shows it.
std::string StopText(const TCounts& c, bool dryRun) {
    switch (c.Stop) {
    case TStop::None:
        return {};
    case TStop::Failure:
        if (!c.NotTried)
            return {};
        return dryRun
                   ? CountText(QT_TRANSLATE_N_NOOP("tamvolo::cli",
                                                   "; would stop at the first failure, %n files "
                                                   "not tried (--keep-going goes on)"),
                               c.NotTried)
                   : CountText(QT_TRANSLATE_N_NOOP("tamvolo::cli",
                                                   "; stopped at the first failure, %n files not "
                                                   "tried (--keep-going goes on)"),
                               c.NotTried);
    // An interruption is always mentioned, even when it came after the last file.
    case TStop::Interrupted:
        return c.NotTried ? CountText(QT_TRANSLATE_N_NOOP("tamvolo::cli",
                                                          "; interrupted, %n files not tried"),
                                      c.NotTried)
                          : Text(QT_TRANSLATE_NOOP("tamvolo::cli", "; interrupted"));
    case TStop::OutputFailed:
        return c.NotTried ? CountText(QT_TRANSLATE_N_NOOP("tamvolo::cli",
                                                          "; stopped, as standard output cannot be "
                                                          "written, %n files not tried"),
                                      c.NotTried)
                          : Text(QT_TRANSLATE_NOOP("tamvolo::cli",
                                                   "; standard output could not be written"));
    }
    return {};
}

// Matched 5, Renamed 3, Unchanged 1, Failed 1 and a failure stop with nothing left gives the
// renamed count, then ", 1 unchanged" and ", 1 failed", with no stop text.
std::string Summary(const TCounts& c, bool dryRun) {
    // No match outranks every other count and any stop.
    if (c.Matched == 0)
        return Text(QT_TRANSLATE_NOOP("tamvolo::cli", "no matching files found"));
    std::string text =
        dryRun
            ? CountText(QT_TRANSLATE_N_NOOP("tamvolo::cli",
                                            "dry run, nothing changed: %n files would be renamed"),
                        c.Renamed)
            : CountText(QT_TRANSLATE_N_NOOP("tamvolo::cli", "%n files renamed"), c.Renamed);
    if (c.Unchanged)
        text += CountText(QT_TRANSLATE_N_NOOP("tamvolo::cli", ", %n unchanged"), c.Unchanged);
    if (c.Gone)
        text +=
            CountText(QT_TRANSLATE_N_NOOP("tamvolo::cli", ", %n gone before their turn"), c.Gone);
    if (c.Failed)
        text += dryRun ? CountText(QT_TRANSLATE_N_NOOP("tamvolo::cli", ", %n would fail"), c.Failed)
                       : CountText(QT_TRANSLATE_N_NOOP("tamvolo::cli", ", %n failed"), c.Failed);
    if (c.LeftAside)
        text +=
            CountText(QT_TRANSLATE_N_NOOP("tamvolo::cli", ", %n files left under a temporary name"),
                      c.LeftAside);
    return text + StopText(c, dryRun);
}

// The window's batch over the file list's names, in its order, nothing selected.
TRenameInputs InputsFor(const TCliRequest& request, const std::vector<TDirEntry>& entries) {
    // Items and Inodes are filled in step, so index i in both describes the same listed entry.
    TRenameInputs inputs;
    inputs.Items.reserve(entries.size());
    inputs.Inodes.reserve(entries.size());
    for (const TDirEntry& entry : entries) {
        inputs.Items.push_back(entry.name);
        inputs.Inodes.push_back(entry.inode);
    }
    // The batch also gets the path, besides the descriptor RunBatch passes.
    inputs.Directory = request.Directory;
    inputs.FindPrefix = request.FindPrefix;
    inputs.ReplacePrefix = request.ReplacePrefix;
    inputs.CaseChoice = request.CaseChoice;
    inputs.IgnoreCase = request.IgnoreCase;
    return inputs;
}

// The file list's names, and for a dry run the whole folder as the same read
// saw it; false, with the reason said, when the folder cannot be read.
bool ListFolder(const TCliRequest& request, const TFolder& folder, TCliOutput& output,
                TRenameInputs& inputs, std::vector<TFolderEntry>* snapshot) {
    // Every read failure names the folder as it was given on the command line.
    const auto cannotRead = [&](const std::string& reason) {
        output.Error(Text(QT_TRANSLATE_NOOP("tamvolo::cli", "cannot read folder %1: %2"),
                          {output.Quoted(request.Directory), reason}));
    };
    // A folder that could not be opened is reported with the open's error before any read is
    // tried.
    if (folder.Get() < 0) {
        cannotRead(std::strerror(folder.OpenError()));
        return false;
    }
    try {
        // The snapshot pointer is null for a real run; a failed read surfaces as an Exception,
        // whose text becomes the reason.
        inputs = InputsFor(request, ReadFileEntries(request.Directory, request.Mask, snapshot));
    } catch (const Exception& e) {
        cannotRead(e.what());
        return false;
    }
    return true;
}

// Why a rename would fail, worded as the system would answer where it can.
std::string FailureReason(const TPreviewItem& item, const TCliOutput& output,
                          const std::string& reason) {
    // Preview outcomes that match a system error use that error's text, so a dry run's messages
    // read like the real run's.
    switch (item.Outcome) {
    case TPreviewOutcome::TakenByExisting:
        return std::strerror(EEXIST);
    case TPreviewOutcome::TakenByBatch:
        return Text(QT_TRANSLATE_NOOP("tamvolo::cli", "the name is taken by %1, renamed before it"),
                    {output.Quoted(item.TakenBy)});
    case TPreviewOutcome::InvalidName:
        return Text(QT_TRANSLATE_NOOP("tamvolo::cli", "not a valid file name"));
    case TPreviewOutcome::NoSuchFolder:
        return std::strerror(ENOENT);
    case TPreviewOutcome::FolderRefuses:
        return Text(QT_TRANSLATE_NOOP("tamvolo::cli", "the folder cannot be written"));
    case TPreviewOutcome::OtherDevice:
        return Text(QT_TRANSLATE_NOOP("tamvolo::cli", "the new name lies on another device"));
    case TPreviewOutcome::FileImmutable:
        return Text(
            QT_TRANSLATE_NOOP("tamvolo::cli", "the file is marked immutable or append-only"));
    case TPreviewOutcome::StickyFolder:
        return Text(QT_TRANSLATE_NOOP("tamvolo::cli",
                                      "the folder is sticky and the file belongs to another user"));
    case TPreviewOutcome::NoSafeRename:
        // The reason the lookup gave, asked once per batch in DryRun.
        return reason;
    default:
        return {};
    }
}

// The batch's preview told file by file; it stops where the real run would.
int DryRun(const TRenameInputs& inputs, const std::vector<TFolderEntry>& snapshot, bool keepGoing,
           const TStopSignals& stopSignals, TCliOutput& output, TCounts& counts) {
    // Indexed from the snapshot of the same read that produced the list, so the preview sees the
    // folder as it was listed.
    const TFolderIndex folder(snapshot);
    const TDiskPathLookup lookup(inputs.Directory);
    const TPreview preview = PreviewRenameBatch(inputs, folder, lookup);
    const std::string impossible = lookup.RenameImpossibleReason();
    // Every preview item counts as matched; after a stop the rest only count as not tried, so 10
    // items with a failure at the 4th and no --keep-going give Failed 1 and NotTried 6.
    for (const TPreviewItem& item : preview.Items) {
        ++counts.Matched;
        const std::string name(inputs.Items[item.Index]);
        // The stop may already be set on entry by RunRename's signal check, in which case every
        // item counts as not tried.
        if (counts.Stop != TStop::None) {
            ++counts.NotTried;
            continue;
        }
        bool failed = false;
        switch (item.Outcome) {
        case TPreviewOutcome::Renamed:
            ++counts.Renamed;
            output.Renamed(name, item.NewName);
            break;
        case TPreviewOutcome::Unchanged:
            ++counts.Unchanged;
            output.Note(Text(QT_TRANSLATE_NOOP("tamvolo::cli", "%1 would keep its name"),
                             {output.Quoted(name)}));
            break;
        case TPreviewOutcome::Gone:
            ++counts.Gone;
            break;
        default:
            ++counts.Failed;
            failed = true;
            output.Error(
                Text(QT_TRANSLATE_NOOP("tamvolo::cli", "would fail to rename %1 to %2: %3"),
                     {output.Quoted(name), output.Quoted(item.NewName),
                      FailureReason(item, output, impossible)}));
        }
        // Output failure is checked first, then a signal, then the failure itself.
        counts.Stop = StopAfterFile(failed, keepGoing, stopSignals, output);
    }
    // Only failures decide the status here; output failure and signals are settled in RunRename.
    return counts.Failed ? ExitFailed : ExitOk;
}

// A command the user can run as it is shown.
std::string UndoCommand(const std::string& directory) {
    // Plain means only characters a shell passes through unchanged and no leading '-', which would
    // read as an option; for example "my dir" comes out as 'my dir'.
    const bool plain =
        directory.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV"
                                    "WXYZ0123456789/._-+,:@") == std::string::npos &&
        directory[0] != '-';
    // "." is the default folder, so the command needs no argument.
    if (directory == ".")
        return "tamvolo --undo";
    return "tamvolo --undo " + (plain ? directory : "'" + directory + "'");
}

// Says how the run ended. A run cut short by a signal or by output that
// cannot be written says so however quiet it was asked to be, with the
// command that takes back what it did.
int Finish(const TCliRequest& request, TCounts& counts, int status, TCliOutput& output) {
    // Records held back until now are due before the summary, and may fail.
    if (!output.FlushRecords())
        counts.Stop = TStop::OutputFailed;
    if (counts.Stop == TStop::OutputFailed)
        output.Error(Text(QT_TRANSLATE_NOOP("tamvolo::cli", "cannot write to standard output: %1"),
                          {std::strerror(output.OutputError())}));
    // Cut short forces the summary even under --quiet.
    const bool cutShort = counts.Stop == TStop::OutputFailed || counts.Stop == TStop::Interrupted;
    output.Summary(Summary(counts, request.DryRun), cutShort);
    // Only a real run that renamed something has anything to take back.
    if (cutShort && !request.DryRun && counts.Renamed > 0)
        output.Error(CountText(QT_TRANSLATE_N_NOOP("tamvolo::cli", "to take them back: %1"),
                               counts.Renamed, {UndoCommand(request.Directory)}));
    output.Flush();
    return status;
}

} // namespace

// The order matters: signals are watched first, then standard output is checked, then the folder
// is listed, then renamed or previewed, and the status is settled last.
int RunRename(const TCliRequest& request, TCliOutput& output) {
    // From the start: a Ctrl+C while the folder is read stops before the first file.
    const TStopSignals stopSignals;
    // Set by TCliOutput's constructor when records are due and standard output refuses a write, so
    // nothing has been opened or renamed yet.
    if (output.OutputError()) {
        output.Error(Text(QT_TRANSLATE_NOOP("tamvolo::cli",
                                            "cannot write to standard output: %1; nothing renamed"),
                          {std::strerror(output.OutputError())}));
        return ExitFailed;
    }
    const TFolder folder(request.Directory);
    TRenameInputs inputs;
    std::vector<TFolderEntry> snapshot;
    // An unreadable folder exits with the usage status, which the help text lists as 2.
    if (!ListFolder(request, folder, output, inputs, request.DryRun ? &snapshot : nullptr))
        return ExitUsage;
    TCounts counts;
    // A signal while the folder was read: nothing is renamed.
    counts.Stop = StopAfterFile(false, request.KeepGoing, stopSignals, output);
    // A stop already set by the check above makes both paths rename nothing, counting every match
    // as not tried.
    int status =
        request.DryRun
            ? DryRun(inputs, snapshot, request.KeepGoing, stopSignals, output, counts)
            : RunBatch(inputs, request.KeepGoing, folder.Get(), stopSignals, output, counts);
    status = Finish(request, counts, status, output);
    // Output failure outranks a signal; an interrupted run exits with the status derived from the
    // caught signal, which the help text lists as 130 for SIGINT and 143 for SIGTERM.
    if (counts.Stop == TStop::OutputFailed)
        return ExitFailed;
    if (counts.Stop == TStop::Interrupted)
        return ExitStatusFor(stopSignals.Caught());
    return status;
}

} // namespace tamvolo::cli
