#include "RenameBatch.h"

#include "FileRoutines.h"

#include <fcntl.h>
#include <unistd.h>

namespace tamvolo {
namespace {

// Keeps the listed directory open for the batch: each file's existence check
// and rename then start from it instead of walking the whole path again.
class TDirHandle {
public:
    explicit TDirHandle(const std::string& dir)
        : Fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~TDirHandle() {
        if (Fd >= 0)
            ::close(Fd);
    }
    TDirHandle(const TDirHandle&) = delete;
    TDirHandle& operator=(const TDirHandle&) = delete;
    int Get() const { return Fd; }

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
    TDirHandle dir(inputs.Directory);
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
    // The directory is used as it stands: at the root "/" this gives "//name".
    const std::string fullName = Inputs->Directory + "/" + name;
    const bool haveDir = DirFd >= 0;
    if (haveDir ? !FileExistsAt(DirFd, name) : !FileExists(fullName))
        return true;
    const std::string newName = NewNameFor(*Inputs, name);
    // The new name carries no directory: it lands in the process's current
    // directory, which the file browser keeps on the listed one.
    const bool renamed =
        haveDir ? RenameFileAt(DirFd, name, AT_FDCWD, newName) : RenameFile(fullName, newName);
    if (renamed || IgnoreRenameErrors)
        return true;
    const std::string message =
        "Cannot rename \r" + fullName + "\r" + "to " + newName + "\r" + "Proceed?";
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
