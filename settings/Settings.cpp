#include "Settings.h"

#include "SettingsWindow.h"

namespace tamvolo {

// Placeholders until the settings store is in place.
void LoadSettings(TSettingsWindow& window) { window.SyncHintButton(); }
bool SaveSettings(TSettingsWindow&) { return true; }

} // namespace tamvolo
