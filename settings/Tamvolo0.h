#pragma once

#include <QString>

class QWidget;

namespace tamvolo {

// Names the settings store: the running executable's path with its
// extension replaced by ".ini". Empty until the main window's first show.
extern QString IniFileName;
// False until the end of the main window's first show; the layout rules act
// only while it is true.
extern bool FormShown;
// Parent's width less twice the control's left position; a control without
// a parent is left alone.
void FitWidthToParent(QWidget* control);

// The store name for an executable path: the part from the last "." after the
// last "/" is replaced by ".ini", or ".ini" is appended.
QString IniFileNameFor(const QString& executablePath);

} // namespace tamvolo
