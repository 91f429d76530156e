#pragma once

class QLocale;
class QString;

namespace tamvolo {

// Puts the program's texts in the locale's language into the running
// application, and Qt's own (the standard buttons, the command line's
// "Usage:") where Qt's translations are installed. English is the language
// the texts are written in; its plural forms come from a translation too, so
// it is loaded under every other. Called again, it replaces what it loaded.
void InstallTranslations(const QLocale& locale);

// A text of the program in the locale's language before any application
// object exists (which translators need): for what is said when the window
// cannot start. The source text where no catalogue has it.
QString TranslateWithoutApplication(const QLocale& locale, const char* context, const char* source);

} // namespace tamvolo
