#pragma once

#include "MessageDialogs.h"
#include "RenameRule.h"

#include <string>
#include <vector>

namespace tamvolo {

// The batch's two dialogs and its closing re-read of the file list.
class TRenameBatchUi {
public:
    virtual ~TRenameBatchUi() = default;
    // The error dialog: Yes, No and All; the answer.
    virtual TModalResult AskProceed(const std::string& message) = 0;
    virtual void ShowMessage(const std::string& message) = 0;
    virtual void RereadFileList() = 0;
};

// One walk over the list in its order, renaming each taking-part item whose
// name begins with the find prefix. Files renamed before a stop stay renamed.
class TRenameBatch {
public:
    explicit TRenameBatch(TRenameBatchUi& ui) : Ui(ui) {}

    void RenameFiles(const TRenameInputs& inputs);

    // The error dialog's All answer for the running batch; every batch clears it.
    bool IgnoreRenameErrors = false;

private:
    // False when the batch is to stop after this file.
    bool RenameOneFile(const std::string& name);

    TRenameBatchUi& Ui;
    const TRenameInputs* Inputs = nullptr;
    int DirFd = -1; // the running batch's directory
};

} // namespace tamvolo
