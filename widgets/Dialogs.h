#pragma once

#include "MessageDialogs.h"

namespace tamvolo {

// The dialogs in use; real Qt message boxes unless a test installed its own.
TDialogs& Dialogs();
// Installs replacement dialogs (nullptr puts the Qt ones back). Not owned.
void SetDialogs(TDialogs* dialogs);

inline TModalResult MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                               int helpContext) {
    return Dialogs().MessageDlg(msg, type, buttons, helpContext);
}
inline void ShowMessage(const QString& msg) {
    Dialogs().ShowMessage(msg);
}

// The default error display's text: a full stop is added when the last
// character sorts after '.'.
QString ExceptionDisplayText(const QString& msg);

} // namespace tamvolo
