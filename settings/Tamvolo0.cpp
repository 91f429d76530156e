/*
 * Holds the settings store's name and the first-show flag, fits a control's width inside its
 * parent, and derives the store name from an executable path.
 */
#include "Tamvolo0.h"

#include <QWidget>

namespace tamvolo {

QString IniFileName;
bool FormShown = false;
void FitWidthToParent(QWidget* control) {
    QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent)
        return;
    control->resize(parent->width() - 2 * control->x(), control->height());
}

QString IniFileNameFor(const QString& executablePath) {
    const qsizetype slash = executablePath.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = executablePath.lastIndexOf(QLatin1Char('.'));
    // "/opt/run.exe" becomes "/opt/run.ini"; "/opt/a.b/run" has its last dot before the last
    // slash, so it becomes "/opt/a.b/run.ini".
    if (dot > slash)
        return executablePath.left(dot) + QStringLiteral(".ini");
    return executablePath + QStringLiteral(".ini");
}

} // namespace tamvolo
