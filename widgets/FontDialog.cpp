/*
 * Shows a modal font chooser built anew for each Execute from the stored font and colour, and
 * copies its choice back on OK or on each Apply click, which also emits Applied. The chooser keeps
 * no chosen font of its own: ChosenFont and ChosenColor read the controls each time, and every
 * control change redraws the sample through them. The colour list holds the sixteen classic
 * colours, then any other colour that was started with or picked, then a final Custom entry that
 * opens a colour picker only on Enter or a click. SelectedColorIndex remembers the last real
 * colour row, so the Custom row never stands for a colour itself.
 */
#include "FontDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

namespace tamvolo {
namespace {

// The name is a translation key, translated through Tr when the entry is added; the channels run
// from 0 to 255.
struct NamedColor {
    const char* name;
    int red, green, blue;
};

// The sixteen colours a font colour is classically picked from.
constexpr NamedColor ClassicColors[] = {
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Black"), 0, 0, 0},
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Maroon"), 128, 0, 0},
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Green"), 0, 128, 0},
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Olive"), 128, 128, 0},
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Navy"), 0, 0, 128},
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Purple"), 128, 0, 128},
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Teal"), 0, 128, 128},
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Gray"), 128, 128, 128},
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Silver"), 192, 192, 192},
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Red"), 255, 0, 0},
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Lime"), 0, 255, 0},
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Yellow"), 255, 255, 0},
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Blue"), 0, 0, 255},
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Fuchsia"), 255, 0, 255},
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Aqua"), 0, 255, 255},
    {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "White"), 255, 255, 255},
};

// The rows offered in the size box; its edit text may hold any other size.
constexpr int StandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Uses the same context as the QT_TRANSLATE_NOOP marks, so the marked names are found when
// translated.
QString Tr(const char* text) {
    return QCoreApplication::translate("tamvolo::TFontDialog", text);
}

// The style box's rows, by index: bit 1 bold, bit 0 italic.
constexpr const char* StyleNames[] = {QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Regular"),
                                      QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Italic"),
                                      QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Bold"),
                                      QT_TRANSLATE_NOOP("tamvolo::TFontDialog", "Bold Italic")};

// A 16x12 block of the colour, used as the icon of each colour entry.
QIcon Swatch(TColor color) {
    QPixmap pixmap(16, 12);
    pixmap.fill(ColorToQColor(color));
    return QIcon(pixmap);
}

// Names a colour that is not one of the classic sixteen: the window-text colour by name, another
// system colour as "System", anything else as "Custom".
QString NameOfOtherColor(TColor color) {
    if (color == clWindowText)
        return QCoreApplication::translate("tamvolo::TFontDialog", "Window Text");
    return IsSystemColor(color) ? QCoreApplication::translate("tamvolo::TFontDialog", "System")
                                : QCoreApplication::translate("tamvolo::TFontDialog", "Custom");
}

// A face the system lacks (fontconfig substitutes another) keeps its name in
// the list, so OK without a change does not rename the user's font.
QStringList FamilyNames(const QFont& font) {
    // The database's list is kept as it comes; it is sorted again, case-insensitively, only when
    // the missing face has been added at its end.
    QStringList families = QFontDatabase::families();
    if (!font.family().isEmpty() && !families.contains(font.family())) {
        families.append(font.family());
        families.sort(Qt::CaseInsensitive);
    }
    return families;
}

// The colour list. Its last entry opens the colour picker, but only when
// asked for with Enter or a click: moving through the list with the keys or
// the wheel just passes over it.
class TColorBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    // Set while keys or the wheel move the selection.
    bool MovingOnly() const { return Moving; }
    // Called when Enter is pressed on the last row; when unset, Enter falls through to the base
    // handling.
    std::function<void()> OnCustomRequested;

protected:
    // Enter with no modifier on the last row opens the picker and is consumed; any other key
    // reaches the base handler with Moving set.
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && event->modifiers() == Qt::NoModifier && currentIndex() == count() - 1 &&
            OnCustomRequested) {
            event->accept();
            OnCustomRequested();
            return;
        }
        // The rollback puts Moving back to false when the handler returns, so only the activated
        // signal raised inside the base handling is seen as movement.
        const QScopedValueRollback<bool> moving(Moving, true);
        QComboBox::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override {
        const QScopedValueRollback<bool> moving(Moving, true);
        QComboBox::wheelEvent(event);
    }

private:
    // True only while a key or wheel event is inside the base handler; read by ColorActivated.
    bool Moving = false;
};

// The controls of one showing of the dialog.
class TFontChooser : public QDialog {
public:
    TFontChooser(const QFont& font, TColor color, QWidget* parent);

    // Execute connects to this button to copy the choice out while the dialog stays open.
    QPushButton* ApplyButton() const { return Buttons->button(QDialogButtonBox::Apply); }
    QFont ChosenFont() const;
    TColor ChosenColor() const;

private:
    // Built in this order, which is also the order the focus moves in.
    void BuildFaceStyleSize(const QFont& font);
    void BuildEffects(const QFont& font, TColor color);
    void BuildSampleAndButtons();
    void LayOut();
    void Connect();

    QComboBox* NewComboBox(const QString& name);
    QCheckBox* NewEffectBox(const QString& text, const QString& name, bool checked);
    QLabel* NewLabel(const QString& text, QWidget* buddy);
    QGroupBox* NewEffectsGroup(QLabel* colorLabel);
    QGroupBox* NewSampleGroup();

    // The last row is always the Custom entry, as SelectColor inserts other colours before it.
    int CustomIndex() const { return ColorBox->count() - 1; }
    void SelectColor(TColor color);
    void ColorChanged(int index);
    void ColorActivated(int index);
    void PickCustomColor();
    void ShowSample();

    // The base of ChosenFont, so attributes the controls do not set carry over unchanged.
    const QFont StartFont;
    // The start size in whole points; ChosenFont compares against it to tell whether the size was
    // touched.
    const int StartPoints;
    // The last row that holds a colour; ChosenColor uses it while the Custom row is current.
    int SelectedColorIndex = 0;
    QComboBox* FamilyBox = nullptr;
    QComboBox* StyleBox = nullptr;
    QComboBox* SizeBox = nullptr;
    QCheckBox* UnderlineBox = nullptr;
    QCheckBox* StrikeOutBox = nullptr;
    TColorBox* ColorBox = nullptr;
    QLabel* Sample = nullptr;
    QDialogButtonBox* Buttons = nullptr;
};

// Connect comes after the builders, so their setCurrentIndex calls do not reach ShowSample before
// Sample exists; ShowSample runs last because it reads every control.
TFontChooser::TFontChooser(const QFont& font, TColor color, QWidget* parent)
    : QDialog(parent), StartFont(font), StartPoints(FontPoints(font)) {
    setWindowTitle(QCoreApplication::translate("tamvolo::TFontDialog", "Font"));
    BuildFaceStyleSize(font);
    BuildEffects(font, color);
    BuildSampleAndButtons();
    LayOut();
    Connect();
    ShowSample();
}

void TFontChooser::BuildFaceStyleSize(const QFont& font) {
    FamilyBox = NewComboBox(QStringLiteral("FamilyBox"));
    FamilyBox->addItems(FamilyNames(font));
    FamilyBox->setCurrentText(font.family());

    StyleBox = NewComboBox(QStringLiteral("StyleBox"));
    for (const char* style : StyleNames)
        StyleBox->addItem(Tr(style));
    // Bold adds 2 and italic 1, matching StyleNames: a bold italic font selects row 3, "Bold
    // Italic".
    StyleBox->setCurrentIndex((font.bold() ? 2 : 0) + (font.italic() ? 1 : 0));

    SizeBox = NewComboBox(QStringLiteral("SizeBox"));
    SizeBox->setEditable(true);
    // Typed sizes stay in the edit text and are not added as rows.
    SizeBox->setInsertPolicy(QComboBox::NoInsert);
    for (int size : StandardSizes)
        SizeBox->addItem(QString::number(size));
    // Any positive size is allowed: no smallest or largest size is imposed.
    SizeBox->setValidator(new QIntValidator(1, 99999, SizeBox));
    // The start size need not be a listed row: the default 13-pixel font shows as 10.
    SizeBox->setEditText(QString::number(StartPoints));
}

void TFontChooser::BuildEffects(const QFont& font, TColor color) {
    UnderlineBox = NewEffectBox(QCoreApplication::translate("tamvolo::TFontDialog", "&Underline"),
                                QStringLiteral("UnderlineBox"), font.underline());
    StrikeOutBox = NewEffectBox(QCoreApplication::translate("tamvolo::TFontDialog", "Stri&keout"),
                                QStringLiteral("StrikeOutBox"), font.strikeOut());
    ColorBox = new TColorBox(this);
    ColorBox->setObjectName(QStringLiteral("ColorBox"));
    // Enter on the Custom row opens the picker straight from the key handler.
    ColorBox->OnCustomRequested = [this] { PickCustomColor(); };
    for (const NamedColor& c : ClassicColors) {
        // The colour value is stored as the item's data, which SelectColor looks up with findData
        // and ChosenColor reads back.
        const TColor value = QColorToColor(QColor(c.red, c.green, c.blue));
        ColorBox->addItem(Swatch(value), Tr(c.name), value);
    }
    // The Custom entry has no data; ChosenColor never reads it, mapping that row to
    // SelectedColorIndex.
    ColorBox->addItem(QCoreApplication::translate("tamvolo::TFontDialog", "Custom..."));
    SelectColor(color);
}

void TFontChooser::BuildSampleAndButtons() {
    Sample = new QLabel(QStringLiteral("AaBbYyZz"), this);
    Sample->setObjectName(QStringLiteral("Sample"));
    Sample->setAlignment(Qt::AlignCenter);
    Sample->setMinimumSize(180, 60);

    Buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    // A letter no other caption of the dialog claims.
    ApplyButton()->setText(QCoreApplication::translate("tamvolo::TFontDialog", "&Apply"));
}

void TFontChooser::LayOut() {
    QLabel* fontLabel =
        NewLabel(QCoreApplication::translate("tamvolo::TFontDialog", "&Font:"), FamilyBox);
    QLabel* styleLabel =
        NewLabel(QCoreApplication::translate("tamvolo::TFontDialog", "Font st&yle:"), StyleBox);
    QLabel* sizeLabel =
        NewLabel(QCoreApplication::translate("tamvolo::TFontDialog", "&Size:"), SizeBox);
    QLabel* colorLabel =
        NewLabel(QCoreApplication::translate("tamvolo::TFontDialog", "&Color:"), ColorBox);
    QGroupBox* effects = NewEffectsGroup(colorLabel);
    QGroupBox* sampleGroup = NewSampleGroup();

    // Row 0 holds the labels, row 1 the face, style and size boxes, row 2 the effects beside the
    // sample, and row 3 the buttons across all columns.
    auto* grid = new QGridLayout(this);
    grid->addWidget(fontLabel, 0, 0);
    grid->addWidget(styleLabel, 0, 1);
    grid->addWidget(sizeLabel, 0, 2);
    grid->addWidget(FamilyBox, 1, 0);
    grid->addWidget(StyleBox, 1, 1);
    grid->addWidget(SizeBox, 1, 2);
    grid->addWidget(effects, 2, 0);
    grid->addWidget(sampleGroup, 2, 1, 1, 2);
    grid->addWidget(Buttons, 3, 0, 1, 3);
}

void TFontChooser::Connect() {
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FamilyBox, &QComboBox::currentIndexChanged, this, &TFontChooser::ShowSample);
    connect(StyleBox, &QComboBox::currentIndexChanged, this, &TFontChooser::ShowSample);
    // The size box is editable, so its text is watched rather than its index, redrawing the sample
    // as each digit is typed.
    connect(SizeBox, &QComboBox::currentTextChanged, this, &TFontChooser::ShowSample);
    connect(UnderlineBox, &QCheckBox::toggled, this, &TFontChooser::ShowSample);
    connect(StrikeOutBox, &QCheckBox::toggled, this, &TFontChooser::ShowSample);
    // A change of row updates the remembered colour and the sample; activation alone decides
    // whether the picker opens.
    connect(ColorBox, &QComboBox::currentIndexChanged, this, &TFontChooser::ColorChanged);
    connect(ColorBox, &QComboBox::activated, this, &TFontChooser::ColorActivated);
}

QComboBox* TFontChooser::NewComboBox(const QString& name) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    return box;
}

QCheckBox* TFontChooser::NewEffectBox(const QString& text, const QString& name, bool checked) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

QLabel* TFontChooser::NewLabel(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, this);
    label->setBuddy(buddy);
    return label;
}

QGroupBox* TFontChooser::NewEffectsGroup(QLabel* colorLabel) {
    auto* effects =
        new QGroupBox(QCoreApplication::translate("tamvolo::TFontDialog", "Effects"), this);
    auto* layout = new QVBoxLayout(effects);
    layout->addWidget(StrikeOutBox);
    layout->addWidget(UnderlineBox);
    layout->addWidget(colorLabel);
    layout->addWidget(ColorBox);
    return effects;
}

QGroupBox* TFontChooser::NewSampleGroup() {
    auto* sampleGroup =
        new QGroupBox(QCoreApplication::translate("tamvolo::TFontDialog", "Sample"), this);
    auto* layout = new QVBoxLayout(sampleGroup);
    layout->addWidget(Sample);
    return sampleGroup;
}

QFont TFontChooser::ChosenFont() const {
    QFont font = StartFont;
    font.setFamily(FamilyBox->currentText());
    const int style = StyleBox->currentIndex();
    // Style bits as in StyleNames: row 2 gives bold without italic, row 1 italic without bold.
    font.setBold(style & 2);
    font.setItalic(style & 1);
    // An untouched size keeps the font's own measure, which may be in pixels.
    const int points = SizeBox->currentText().toInt();
    // Empty text converts to 0 and is skipped; a size equal to StartPoints is left alone so a
    // pixel-sized font is not turned into points.
    if (points > 0 && points != StartPoints)
        font.setPointSize(points);
    font.setUnderline(UnderlineBox->isChecked());
    font.setStrikeOut(StrikeOutBox->isChecked());
    return font;
}

TColor TFontChooser::ChosenColor() const {
    const int index = ColorBox->currentIndex();
    // With Custom current, the colour of the last real row is returned instead of the Custom row's
    // empty data.
    return ColorBox->itemData(index == CustomIndex() ? SelectedColorIndex : index).toInt();
}

void TFontChooser::SelectColor(TColor color) {
    // findData returns the first matching row, so a picked colour equal to a classic one reuses
    // that row instead of adding another.
    int index = ColorBox->findData(color);
    if (index < 0) {
        // Colours outside the classic sixteen get an entry of their own,
        // so the system's window-text colour stays a system colour.
        index = CustomIndex();
        // Inserting at the Custom row's index pushes Custom down by one; each new colour that
        // matches no row adds a row of its own.
        ColorBox->insertItem(index, Swatch(color), NameOfOtherColor(color), color);
    }
    ColorBox->setCurrentIndex(index);
    SelectedColorIndex = index;
}

// Landing on Custom leaves SelectedColorIndex and the sample as they were, so passing over it
// changes nothing.
void TFontChooser::ColorChanged(int index) {
    if (index != CustomIndex()) {
        SelectedColorIndex = index;
        ShowSample();
    }
}

// Activation while keys or the wheel merely move the selection does not open the picker.
void TFontChooser::ColorActivated(int index) {
    if (index == CustomIndex() && !ColorBox->MovingOnly())
        PickCustomColor();
}

// The picker starts from the current colour. Cancelling it moves back from Custom to the last real
// row, which ColorChanged then redraws.
void TFontChooser::PickCustomColor() {
    const QColor picked =
        QColorDialog::getColor(ColorToQColor(ChosenColor()), this,
                               QCoreApplication::translate("tamvolo::TFontDialog", "Color"));
    if (picked.isValid())
        SelectColor(QColorToColor(picked));
    else
        ColorBox->setCurrentIndex(SelectedColorIndex);
    ShowSample();
}

void TFontChooser::ShowSample() {
    Sample->setFont(ChosenFont());
    QPalette palette = Sample->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(ChosenColor()));
    Sample->setPalette(palette);
}

} // namespace

// Returns the font's size in whole points, converting a pixel size at 96 per inch: 13 pixels gives
// 13 * 72 / 96 = 9.75, rounded to 10. Returns 0 when neither size is set.
int FontPoints(const QFont& font) {
    if (font.pointSizeF() > 0)
        return int(std::lround(font.pointSizeF()));
    if (font.pixelSize() > 0)
        return int(std::lround(font.pixelSize() * 72.0 / 96.0));
    return 0;
}

// The starting font is set in pixels, so FontPoints converts it and ChosenFont keeps it in pixels
// unless the size is changed.
TFontDialog::TFontDialog(QObject* parent) : QObject(parent) {
    CurrentFont = QFont(QStringLiteral("Arial"));
    CurrentFont.setPixelSize(13);
}

bool TFontDialog::Execute(QWidget* parent) {
    TFontChooser chooser(CurrentFont, CurrentColor, parent);
    // The lambda holds a reference to the local chooser; the connection goes away with the button,
    // a child of the chooser, when Execute returns.
    connect(chooser.ApplyButton(), &QPushButton::clicked, this, [this, &chooser] {
        CurrentFont = chooser.ChosenFont();
        CurrentColor = chooser.ChosenColor();
        emit Applied();
    });
    // Cancel returns false without restoring anything, so a font and colour stored by an earlier
    // Apply click remain.
    if (chooser.exec() != QDialog::Accepted)
        return false;
    CurrentFont = chooser.ChosenFont();
    CurrentColor = chooser.ChosenColor();
    return true;
}

} // namespace tamvolo
