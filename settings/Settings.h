#pragma once

namespace tamvolo {

class TSettingsWindow;

// Reads the store named by IniFileName into the window. A failure of the
// store (Exception) ends reading at the failing value and reaches the caller;
// the values read before it stay applied.
void LoadSettings(TSettingsWindow& window);

// Writes the window's settings to the store named by IniFileName. True when
// all were written, or when a failure was shown and the user chose OK.
bool SaveSettings(TSettingsWindow& window);

} // namespace tamvolo
