#include "RenameBatch.h"

#include "FileRoutines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvolo {
namespace {

// The directory both names of every rename are taken against, held for the
// whole batch: the process's current directory, which the file browser keeps
// on the folder the list was read from. Holding it means that the folder
// being moved or replaced by another program meanwhile cannot send one name
// of a rename into one folder and the other into another.
class TDirHandle {
public:
    TDirHandle() : Fd(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    ~TDirHandle() {
        if (Fd >= 0)
            ::close(Fd);
    }
    TDirHandle(const TDirHandle&) = delete;
    TDirHandle& operator=(const TDirHandle&) = delete;
    // Out of descriptors, the current directory itself stands in.
    int Get() const { return Fd >= 0 ? Fd : AT_FDCWD; }

private:
    int Fd;
};

} // namespace

void TRenameBatch::RenameFiles(const TRenameInputs& inputs) {
    IgnoreRenameErrors = false;
    if (inputs.Items.empty()) {
        Ui.ShowMessage(QStringLiteral("There are no files to rename"));
        return;
    }
    bool planned = false;
    {
        TDirHandle dir;
        Inputs = &inputs;
        DirFd = dir.Get();
        // The plan goes before the list is read again: at a million files it
        // is as large as the list's own read.
        const std::vector<TPlannedRename> plan = MakePlan();
        planned = !plan.empty();
        if (planned && KeepPlan(plan)) {
            const std::size_t tried = RunPlan(plan);
            if (Observer)
                Observer->Ended(tried);
        }
        Inputs = nullptr;
        DirFd = -1;
    }
    if (!planned)
        Ui.ShowMessage(QStringLiteral("No matching files found"));
    else
        Ui.RereadFileList();
}

std::vector<TPlannedRename> TRenameBatch::MakePlan() const {
    const TRenameInputs& in = *Inputs;
    const bool noneSelected = NoneSelected(in);
    std::vector<TPlannedRename> plan;
    for (std::size_t i = 0; i < in.Items.size(); ++i) {
        if (!TakesPart(in, i, noneSelected))
            continue;
        std::uint64_t inode = KnownInode(in, i);
        struct stat st {};
        if (inode == 0 && Observer &&
            ::fstatat(DirFd >= 0 ? DirFd : AT_FDCWD, in.Items.CStr(i), &st, AT_SYMLINK_NOFOLLOW) ==
                0)
            inode = st.st_ino;
        plan.push_back({i, NewNameFor(in, in.Items[i]), inode});
    }
    return plan;
}

bool TRenameBatch::KeepPlan(const std::vector<TPlannedRename>& plan) {
    std::string reason;
    if (!Observer || Observer->Planned(*Inputs, DirFd, plan, reason))
        return true;
    return Ui.ProceedWithoutJournal("The batch cannot be written to the undo journal (" + reason +
                                    ").\rRename without a way to undo it?");
}

std::size_t TRenameBatch::RunPlan(const std::vector<TPlannedRename>& plan) {
    std::size_t done = 0;
    for (; done < plan.size(); ++done) {
        const std::string name(Inputs->Items[plan[done].Item]);
        if (!Ui.Progress(done, plan.size(), name))
            break;
        if (!RenameOneFile(name, plan[done].NewName))
            return done + 1;
    }
    return done;
}

bool TRenameBatch::RenameOneFile(const std::string& name, const std::string& newName) {
    // The directory is shown as it stands: at the root "/" this gives "//name".
    const std::string fullName = Inputs->Directory + "/" + name;
    if (!FileExistsAt(DirFd, name))
        return true;
    std::string leftAs;
    if (RenameFileAt(DirFd, name, DirFd, newName, &leftAs))
        return true;
    // A file left under a temporary name is not where the list shows it, so
    // the user hears of it even after All.
    if (IgnoreRenameErrors && leftAs.empty())
        return true;
    // Names are shown escaped one by one: a line break inside a name must not
    // add a line to the question.
    QString message = QStringLiteral("Cannot rename \r") + DisplayFileName(fullName) +
                      QStringLiteral("\rto ") + DisplayFileName(newName) + QStringLiteral("\r");
    if (!leftAs.empty())
        message += QStringLiteral("A file is left as ") +
                   DisplayFileName(Inputs->Directory + "/" + leftAs) + QStringLiteral("\r");
    message += QStringLiteral("Proceed?");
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

} // namespace tamvolo
