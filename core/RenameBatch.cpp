#include "RenameBatch.h"

#include "FileRoutines.h"

#include <fcntl.h>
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
    int matches = 0;
    if (inputs.Items.empty()) {
        Ui.ShowMessage("There are no files to rename");
        return;
    }
    const bool noneSelected = NoneSelected(inputs);
    TDirHandle dir;
    Inputs = &inputs;
    DirFd = dir.Get();
    bool goOn = true;
    for (std::size_t i = 0; goOn && i < inputs.Items.size(); ++i) {
        if (TakesPart(inputs, i, noneSelected)) {
            ++matches;
            goOn = RenameOneFile(inputs.Items[i]);
        }
    }
    Inputs = nullptr;
    DirFd = -1;
    if (matches == 0)
        Ui.ShowMessage("No matching files found");
    else
        Ui.RereadFileList();
}

bool TRenameBatch::RenameOneFile(const std::string& name) {
    // The directory is shown as it stands: at the root "/" this gives "//name".
    const std::string fullName = Inputs->Directory + "/" + name;
    if (!FileExistsAt(DirFd, name))
        return true;
    const std::string newName = NewNameFor(*Inputs, name);
    std::string leftAs;
    if (RenameFileAt(DirFd, name, DirFd, newName, &leftAs))
        return true;
    // A file left under a temporary name is not where the list shows it, so
    // the user hears of it even after All.
    if (IgnoreRenameErrors && leftAs.empty())
        return true;
    std::string message = "Cannot rename \r" + fullName + "\r" + "to " + newName + "\r";
    if (!leftAs.empty())
        message += "A file is left as " + Inputs->Directory + "/" + leftAs + "\r";
    message += "Proceed?";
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
