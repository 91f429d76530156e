#include "RenameBatch.h"

#include "FileRoutines.h"

#include <QCoreApplication>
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
        Ui.ShowMessage(
            QCoreApplication::translate("tamvolo::TRenameBatch", "There are no files to rename"));
        return;
    }
    TDirHandle dir;
    Inputs = &inputs;
    DirFd = dir.Get();
    const std::vector<TPlannedRename> plan = MakePlan();
    if (!plan.empty() && KeepPlan(plan)) {
        const std::size_t tried = RunPlan(plan);
        if (Observer)
            Observer->Ended(tried);
    }
    Inputs = nullptr;
    DirFd = -1;
    if (plan.empty())
        Ui.ShowMessage(
            QCoreApplication::translate("tamvolo::TRenameBatch", "No matching files found"));
    else
        Ui.RereadFileList();
}

std::vector<TPlannedRename> TRenameBatch::MakePlan() const {
    const TRenameInputs& in = *Inputs;
    const bool noneSelected = NoneSelected(in);
    const bool knowInodes = in.Inodes.size() == in.Items.size();
    std::vector<TPlannedRename> plan;
    for (std::size_t i = 0; i < in.Items.size(); ++i) {
        if (!TakesPart(in, i, noneSelected))
            continue;
        std::uint64_t inode = knowInodes ? in.Inodes[i] : 0;
        struct stat st {};
        if (inode == 0 && Observer &&
            ::fstatat(DirFd >= 0 ? DirFd : AT_FDCWD, in.Items[i].c_str(), &st,
                      AT_SYMLINK_NOFOLLOW) == 0)
            inode = st.st_ino;
        plan.push_back({i, NewNameFor(in, in.Items[i]), inode});
    }
    return plan;
}

bool TRenameBatch::KeepPlan(const std::vector<TPlannedRename>& plan) {
    std::string reason;
    if (!Observer || Observer->Planned(*Inputs, DirFd, plan, reason))
        return true;
    // The reason is a system message, in bytes; the marker keeps its place.
    const std::string question =
        QCoreApplication::translate(
            "tamvolo::TRenameBatch",
            "The batch cannot be written to the undo journal (%1).\rRename without a way to undo "
            "it?")
            .arg(QStringLiteral("\x01"))
            .toStdString();
    const std::size_t at = question.find('\x01');
    return Ui.ProceedWithoutJournal(question.substr(0, at) + reason + question.substr(at + 1));
}

std::size_t TRenameBatch::RunPlan(const std::vector<TPlannedRename>& plan) {
    std::size_t done = 0;
    for (; done < plan.size(); ++done) {
        const std::string& name = Inputs->Items[plan[done].Item];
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
    QString message =
        QCoreApplication::translate("tamvolo::TRenameBatch", "Cannot rename \r%1\rto %2\r")
            .arg(DisplayFileName(fullName), DisplayFileName(newName));
    if (!leftAs.empty())
        message += QCoreApplication::translate("tamvolo::TRenameBatch", "A file is left as %1\r")
                       .arg(DisplayFileName(Inputs->Directory + "/" + leftAs));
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

} // namespace tamvolo
