#include "RenameBatch.h"

#include "FileRoutines.h"
#include "OwnedFd.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvolo {
namespace {

// Out of descriptors, the current directory itself stands in.
int DirFdOrCwd(const TOwnedFd& dir) {
    return dir.IsOpen() ? dir.Get() : AT_FDCWD;
}

} // namespace

void TRenameBatch::RenameFiles(const TRenameInputs& inputs) {
    // The directory both names of every rename are taken against, held for
    // the whole batch: the process's current directory, which the file
    // browser keeps on the folder the list was read from. Holding it means
    // that the folder being moved or replaced by another program meanwhile
    // cannot send one name of a rename into one folder and the other into
    // another.
    const TOwnedFd dir(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    RenameFilesAt(inputs, DirFdOrCwd(dir));
}

void TRenameBatch::RenameFilesAt(const TRenameInputs& inputs, int dirFd) {
    IgnoreRenameErrors = false;
    if (inputs.Items.empty()) {
        Ui.ShowMessage(
            QCoreApplication::translate("tamvolo::TRenameBatch", "There are no files to rename"));
        return;
    }
    bool planned = false;
    {
        Inputs = &inputs;
        DirFd = dirFd;
        TPlan plan;
        bool kept = true;
        std::string reason;
        // The folder's probe, the plan and the journal's write and sync ask
        // nothing of the user, and at a million files they take seconds.
        Ui.RunAside([&] {
            Caps = FolderCapabilitiesAt(DirFd);
            LookFirst = LookBeforeRename(Caps);
            plan = MakePlan();
            if (!plan.empty() && Observer)
                kept = Observer->Planned(inputs, DirFd, plan, reason);
        });
        planned = !plan.empty();
        if (planned && (kept || ProceedWithoutJournal(reason))) {
            RenamedCount = 0;
            NotRenamed.clear();
            const std::size_t tried = RunPlan(plan);
            if (Observer)
                Observer->Ended(tried, RenamedCount, NotRenamed);
        }
        // The plan goes before the list is read again: at a million files it
        // is as large as the list's own read.
        Inputs = nullptr;
        DirFd = -1;
        Lookup.reset();
    }
    if (!planned)
        Ui.ShowMessage(
            QCoreApplication::translate("tamvolo::TRenameBatch", "No matching files found"));
    else
        Ui.RereadFileList();
}

void TPlan::Add(std::size_t item, std::uint64_t inode, const std::optional<TFileLook>& look) {
    // From the first look on, every file has a place for one; those before
    // it had none.
    if (look || !Looks.empty()) {
        Looks.resize(Files.size());
        Looks.push_back(look);
    }
    Files.push_back({inode, std::uint32_t(item)});
}

const std::optional<TFileLook>& TPlan::LookOf(std::size_t k) const {
    static const std::optional<TFileLook> none;
    return k < Looks.size() ? Looks[k] : none;
}

TPlan TRenameBatch::MakePlan() const {
    const TRenameInputs& in = *Inputs;
    const bool noneSelected = NoneSelected(in);
    TPlan plan;
    for (std::size_t i = 0; i < in.Items.size(); ++i) {
        if (!TakesPart(in, i, noneSelected))
            continue;
        const TPlannedIdentity id = Observer ? PlannedIdentity(in, i, DirFd, Caps.DirReadInodes)
                                             : TPlannedIdentity{KnownInode(in, i), std::nullopt};
        plan.Add(i, id.Inode, id.Look);
    }
    return plan;
}

bool LookBeforeRename(const TFolderCapabilities& caps) {
    return RenameMethodFor(caps) != TRenameMethod::Placeholder;
}

TPlannedIdentity PlannedIdentity(const TRenameInputs& in, std::size_t i, int dirFd,
                                 bool listingInodes) {
    if (listingInodes) {
        if (const std::uint64_t known = KnownInode(in, i))
            return {known, std::nullopt};
    }
    struct stat st {};
    if (::fstatat(dirFd >= 0 ? dirFd : AT_FDCWD, in.Items.CStr(i), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    const TFileLook look{std::uint64_t(st.st_size), std::int64_t(st.st_mtim.tv_sec),
                         std::uint32_t(st.st_mtim.tv_nsec)};
    return {st.st_ino, listingInodes ? std::nullopt : std::optional<TFileLook>(look)};
}

bool TRenameBatch::ProceedWithoutJournal(const std::string& reason) {
    return Ui.ProceedWithoutJournal(
        QCoreApplication::translate(
            "tamvolo::TRenameBatch",
            "The batch cannot be written to the undo journal (%1).\rRename without a way to undo "
            "it?")
            .arg(QString::fromLocal8Bit(reason)));
}

std::size_t TRenameBatch::RunPlan(const TPlan& plan) {
    std::size_t done = 0;
    bool goOn = true;
    std::string newName; // its buffer reused from file to file
    while (goOn && done < plan.size()) {
        const std::string name(Inputs->Items[plan[done].Item]);
        if (!Ui.Progress(done, plan.size(), name))
            break;
        NewNameInto(*Inputs, name, newName);
        const TFileOutcome outcome = RenameOneFile(done, name, newName);
        if (outcome.Result == TFileResult::Renamed)
            ++RenamedCount;
        else
            NotRenamed.push_back(done);
        ++done;
        goOn = GoOnAfter(outcome);
    }
    TellNotTried(plan, done);
    return done;
}

TFileOutcome TRenameBatch::RenameOneFile(std::size_t position, const std::string& name,
                                         const std::string& newName) {
    TFileOutcome outcome;
    outcome.Position = position;
    outcome.Name = name;
    outcome.NewName = newName;
    // Gone since the listing: passed over. Where the rename itself tells it,
    // the look is spared (a round trip on FUSE); a name kept needs no rename.
    if ((LookFirst || newName == name) && !FileExistsAt(DirFd, name)) {
        outcome.Result = TFileResult::Gone;
        return outcome;
    }
    if (newName == name) {
        outcome.Result = TFileResult::Unchanged;
        return outcome;
    }
    // A name refused before any system call leaves errno alone: no stale reason.
    errno = 0;
    const bool renamed = RenameFileAt(DirFd, name, DirFd, newName, Caps, &outcome.LeftAs);
    // The reason of a failure, or of a file that could not be put back.
    outcome.Error = renamed && outcome.LeftAs.empty() ? 0 : errno;
    if (renamed) {
        outcome.Result = TFileResult::Renamed;
    } else if (!LookFirst && outcome.LeftAs.empty() && !FileExistsAt(DirFd, name)) {
        outcome.Result = TFileResult::Gone; // found gone by the failed rename itself
        outcome.Error = 0;
    } else {
        outcome.Result = TFileResult::Failed;
        if (!Lookup)
            Lookup.emplace(Inputs->Directory);
        ExplainFailure(outcome, name, *Lookup);
    }
    return outcome;
}

bool TRenameBatch::GoOnAfter(const TFileOutcome& outcome) {
    switch (Ui.FileDone(outcome)) {
    case TAfterFile::GoOn:
        return true;
    case TAfterFile::Stop:
        return false;
    case TAfterFile::Ask:
        break;
    }
    // A file left under a temporary name is not where the list shows it, so
    // the user hears of it even after All, and after a rename that happened.
    if (IgnoreRenameErrors && outcome.LeftAs.empty())
        return true;
    return AskProceed(outcome);
}

bool TRenameBatch::AskProceed(const TFileOutcome& outcome) {
    const std::string newName(outcome.NewName);
    // The directory is shown as it stands: at the root "/" this gives "//name".
    const std::string fullName = Inputs->Directory + "/" + std::string(outcome.Name);
    // Names are shown escaped one by one: a line break inside a name must not
    // add a line to the question.
    QString message =
        (outcome.Result == TFileResult::Renamed
             ? QCoreApplication::translate("tamvolo::TRenameBatch", "Renamed \r%1\rto %2\r")
             : QCoreApplication::translate("tamvolo::TRenameBatch", "Cannot rename \r%1\rto %2\r"))
            .arg(DisplayFileName(fullName), DisplayFileName(newName));
    if (!outcome.LeftAs.empty())
        message += QCoreApplication::translate("tamvolo::TRenameBatch", "A file is left as %1\r")
                       .arg(DisplayFileName(Inputs->Directory + "/" + outcome.LeftAs));
    // The system's reason, on a line of its own: "File exists", "Permission denied".
    if (outcome.Error != 0)
        message += QString::fromLocal8Bit(std::strerror(outcome.Error)) + QStringLiteral("\r");
    message += QCoreApplication::translate("tamvolo::TRenameBatch", "Proceed?");
    switch (Ui.AskProceed(message)) {
    case mrYes:
        return true;
    case mrAll:
        IgnoreRenameErrors = true;
        return true;
    default:
        return false;
    }
}

// The files after a stop, told as not tried.
void TRenameBatch::TellNotTried(const TPlan& plan, std::size_t from) {
    TFileOutcome outcome;
    std::string newName;
    for (std::size_t i = from; i < plan.size(); ++i) {
        outcome.Position = i;
        outcome.Name = Inputs->Items[plan[i].Item];
        NewNameInto(*Inputs, outcome.Name, newName);
        outcome.NewName = newName;
        Ui.FileDone(outcome);
    }
}

} // namespace tamvolo
