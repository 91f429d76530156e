#include "CliRename.h"

#include "BatchJournal.h"
#include "CliText.h"
#include "DirectoryReader.h"
#include "Exception.h"
#include "FileRoutines.h"
#include "RenamePreview.h"
#include "RenameRule.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvolo::cli {
namespace {

class TFolder {
public:
    explicit TFolder(const std::string& path)
        : Fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), Error(errno) {}
    ~TFolder() {
        if (Fd >= 0)
            ::close(Fd);
    }
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;
    int Get() const { return Fd; }
    int OpenError() const { return Error; }

private:
    int Fd;
    int Error;
};

struct TCounts {
    int Matched = 0;
    int Renamed = 0;
    int Unchanged = 0;
    int Gone = 0;
    int Failed = 0;
    int NotTried = 0; // matching files after a stop
};

std::string Summary(const TCounts& c, bool dryRun) {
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
    if (c.NotTried)
        text +=
            dryRun
                ? CountText(QT_TRANSLATE_N_NOOP("tamvolo::cli",
                                                "; would stop at the first failure, %n files not "
                                                "tried (--keep-going goes on)"),
                            c.NotTried)
                : CountText(
                      QT_TRANSLATE_N_NOOP("tamvolo::cli",
                                          "; stopped at the first failure, %n files not tried "
                                          "(--keep-going goes on)"),
                      c.NotTried);
    return text;
}

// The window's batch over the file list's names, in its order, nothing selected.
TRenameInputs InputsFor(const TCliRequest& request, const std::vector<TDirEntry>& entries) {
    TRenameInputs inputs;
    inputs.Items.reserve(entries.size());
    inputs.Inodes.reserve(entries.size());
    for (const TDirEntry& entry : entries) {
        inputs.Items.push_back(entry.name);
        inputs.Inodes.push_back(entry.inode);
    }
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
    const auto cannotRead = [&](const std::string& reason) {
        output.Error(Text(QT_TRANSLATE_NOOP("tamvolo::cli", "cannot read folder %1: %2"),
                          {output.Quoted(request.Directory), reason}));
    };
    if (folder.Get() < 0) {
        cannotRead(std::strerror(folder.OpenError()));
        return false;
    }
    try {
        inputs = InputsFor(request, ReadFileEntries(request.Directory, request.Mask, snapshot));
    } catch (const Exception& e) {
        cannotRead(e.what());
        return false;
    }
    return true;
}

// Every matching file in list order, with its new name and the inode the
// read gave it (looked up when the read did not say), as the journal keeps it.
std::vector<TPlannedRename> MakePlan(const TRenameInputs& inputs, int fd) {
    std::vector<TPlannedRename> plan;
    for (std::size_t i = 0; i < inputs.Items.size(); ++i) {
        if (!TakesPart(inputs, i, true))
            continue;
        std::uint64_t inode = i < inputs.Inodes.size() ? inputs.Inodes[i] : 0;
        struct stat st {};
        if (inode == 0 && ::fstatat(fd, inputs.Items[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            inode = st.st_ino;
        plan.push_back({i, NewNameFor(inputs, inputs.Items[i]), inode});
    }
    return plan;
}

// The files of the plan gone through, the failed one that stopped it included.
std::size_t RunPlan(const TRenameInputs& inputs, const std::vector<TPlannedRename>& plan,
                    bool keepGoing, int fd, TCliOutput& output, TCounts& counts) {
    output.StartProgress(QT_TRANSLATE_NOOP("tamvolo::cli", "renamed %1 of %2"), plan.size());
    std::size_t tried = 0;
    while (tried < plan.size()) {
        output.Progress(tried);
        const std::string& name = inputs.Items[plan[tried].Item];
        const std::string& newName = plan[tried].NewName;
        ++tried;
        // Gone since the listing (or renamed already, when two patterns of
        // the mask listed it twice): passed over, as in the window.
        if (!FileExistsAt(fd, name)) {
            ++counts.Gone;
        } else if (newName == name) {
            ++counts.Unchanged;
        } else if (RenameFileAt(fd, name, fd, newName)) {
            ++counts.Renamed;
            output.Renamed(name, newName);
        } else {
            const int error = errno;
            ++counts.Failed;
            output.Error(Text(QT_TRANSLATE_NOOP("tamvolo::cli", "cannot rename %1 to %2: %3"),
                              {output.Quoted(name), output.Quoted(newName), std::strerror(error)}));
            if (!keepGoing)
                break;
        }
    }
    output.EndProgress();
    return tried;
}

int Rename(const TRenameInputs& inputs, bool keepGoing, int fd, TCliOutput& output,
           TCounts& counts) {
    const std::vector<TPlannedRename> plan = MakePlan(inputs, fd);
    counts.Matched = int(plan.size());
    if (plan.empty())
        return ExitOk;
    // The plan is on disk before the first rename, so the batch can be taken
    // back with --undo, even after a crash halfway through.
    TJournal journal;
    TBatchJournal batchJournal(journal);
    std::string reason;
    if (!batchJournal.Planned(inputs, fd, plan, reason)) {
        output.Error(
            Text(QT_TRANSLATE_NOOP("tamvolo::cli",
                                   "cannot write the undo journal in %1 (%2); nothing renamed"),
                 {output.Quoted(journal.Directory()), reason}));
        return ExitFailed;
    }
    const std::size_t tried = RunPlan(inputs, plan, keepGoing, fd, output, counts);
    batchJournal.Ended(tried);
    counts.NotTried = int(plan.size() - tried);
    return counts.Failed ? ExitFailed : ExitOk;
}

// Why a rename would fail, worded as the system would answer where it can.
std::string FailureReason(const TPreviewItem& item, const TCliOutput& output) {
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
        return Text(QT_TRANSLATE_NOOP("tamvolo::cli",
                                      "the folder cannot be written, or lies on another device"));
    default:
        return {};
    }
}

// The batch's preview told file by file; it stops where the real run would.
int DryRun(const TRenameInputs& inputs, const std::vector<TFolderEntry>& snapshot, bool keepGoing,
           TCliOutput& output, TCounts& counts) {
    const TPreview preview = PreviewRenameBatch(inputs, snapshot);
    bool stopped = false;
    for (const TPreviewItem& item : preview.Items) {
        ++counts.Matched;
        const std::string& name = inputs.Items[item.Index];
        if (stopped) {
            ++counts.NotTried;
            continue;
        }
        switch (item.Outcome) {
        case TPreviewOutcome::Renamed:
            ++counts.Renamed;
            output.Renamed(name, item.NewName);
            break;
        case TPreviewOutcome::Unchanged:
            ++counts.Unchanged;
            output.Error(Text(QT_TRANSLATE_NOOP("tamvolo::cli", "%1 would keep its name"),
                              {output.Quoted(name)}));
            break;
        case TPreviewOutcome::Gone:
            ++counts.Gone;
            break;
        default:
            ++counts.Failed;
            output.Error(Text(
                QT_TRANSLATE_NOOP("tamvolo::cli", "would fail to rename %1 to %2: %3"),
                {output.Quoted(name), output.Quoted(item.NewName), FailureReason(item, output)}));
            stopped = !keepGoing;
        }
    }
    return counts.Failed ? ExitFailed : ExitOk;
}

} // namespace

int RunRename(const TCliRequest& request, TCliOutput& output) {
    const TFolder folder(request.Directory);
    TRenameInputs inputs;
    std::vector<TFolderEntry> snapshot;
    if (!ListFolder(request, folder, output, inputs, request.DryRun ? &snapshot : nullptr))
        return ExitUsage;
    TCounts counts;
    const int status = request.DryRun
                           ? DryRun(inputs, snapshot, request.KeepGoing, output, counts)
                           : Rename(inputs, request.KeepGoing, folder.Get(), output, counts);
    output.Error(Summary(counts, request.DryRun));
    output.Flush();
    return status;
}

} // namespace tamvolo::cli
