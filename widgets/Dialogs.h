#pragma once

#include "MessageDialogs.h"

class QFont;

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

// Text broken into lines no wider than width in font: at a space where one
// fits, anywhere in a word too long for a line (a long file name). Lines are
// separated by "\n", as in the text given.
QString WrapMessageText(const QString& text, const QFont& font, int width);

// The default error display's text: a full stop is added when the last
// character sorts after '.'.
QString ExceptionDisplayText(const QString& msg);

} // namespace tamvolo
