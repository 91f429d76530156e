#pragma once

#include <QString>

// The answers and the interface that every message box goes through. The
// engine asks its questions through it; the Qt message boxes live in widgets/.

namespace tamvolo {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAll = 1u << 4,
};
using TMsgDlgButtons = unsigned;

enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrYes = 6,
    mrNo = 7,
    mrAll = 12,
};

// Every modal message the program shows goes through this interface, so tests
// can answer the dialogs in place of a user.
class TDialogs {
public:
    virtual ~TDialogs() = default;
    // Buttons left to right in the order Yes, No, OK, Cancel, All. A carriage
    // return in the message starts a new line.
    virtual TModalResult MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                                    int helpContext) = 0;
    // Captioned with the application's title, no icon, one OK button.
    virtual void ShowMessage(const QString& msg) = 0;
    // The application's default error display (title, error icon, OK).
    virtual void ShowException(const QString& msg) = 0;
};

} // namespace tamvolo
