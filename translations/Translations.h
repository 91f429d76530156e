#pragma once

class QLocale;

namespace tamvolo {

// Puts the program's texts in the locale's language into the running
// application, and Qt's own (the standard buttons, the command line's
// "Usage:") where Qt's translations are installed. English is the language
// the texts are written in; its plural forms come from a translation too, so
// it is loaded under every other. Called again, it replaces what it loaded.
void InstallTranslations(const QLocale& locale);

} // namespace tamvolo
