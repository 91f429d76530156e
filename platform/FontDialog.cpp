#include "FontDialog.h"

#include <QFontDialog>

namespace tamvolo {

TFontDialog::TFontDialog(QObject* parent) : QObject(parent) {
    CurrentFont = QFont(QStringLiteral("Arial"));
    CurrentFont.setPixelSize(13);
}

bool TFontDialog::Execute(QWidget* parent) {
    // Placeholder until the dialog with Apply and colour is built.
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, CurrentFont, parent);
    if (ok)
        CurrentFont = chosen;
    return ok;
}

} // namespace tamvolo
