#pragma once

#include "Colors.h"

#include <QFont>
#include <QObject>

class QWidget;

namespace tamvolo {

// The font chooser. It holds the user's font: face, size, style, the effects
// underline and strike-out, and a colour. Apply hands the chosen font over
// while the dialog stays open.
//
// Inside the dialog the controls carry object names ("FamilyBox",
// "StyleBox", "SizeBox", "UnderlineBox", "StrikeOutBox", "ColorBox",
// "Sample") so that a test can find and drive them while it is open.
class TFontDialog : public QObject {
    Q_OBJECT
public:
    explicit TFontDialog(QObject* parent = nullptr);

    const QFont& Font() const { return CurrentFont; }
    void SetFont(const QFont& font) { CurrentFont = font; }
    TColor Color() const { return CurrentColor; }
    void SetColor(TColor color) { CurrentColor = color; }

    // Shows the dialog modally, starting from the current font. True on OK,
    // with the chosen font taken; Cancel keeps what an Apply already took.
    bool Execute(QWidget* parent);

signals:
    // The dialog's Apply button: the font and colour chosen so far are taken.
    void Applied();

private:
    QFont CurrentFont;
    TColor CurrentColor = clWindowText;
};

// The size the dialog shows for a font, in whole points: a font given in
// pixels is converted at 96 pixels per inch.
int FontPoints(const QFont& font);

} // namespace tamvolo
