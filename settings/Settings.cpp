#include "Settings.h"

#include "Dialogs.h"
#include "Exception.h"
#include "FontDialog.h"
#include "RegistryIniFile.h"
#include "SettingsWindow.h"
#include "Tamvolo0.h"

#include <cmath>
#include <memory>
#include <optional>

namespace tamvolo {
namespace {

const QString Position = QStringLiteral("Position");
const QString Font = QStringLiteral("Font");
const QString Options = QStringLiteral("Options");

// Sizes are stored in points; a font set in pixels counts at 96 pixels per inch,
// the resolution the window was designed at.
int PointSizeOf(const QFont& font) {
    if (font.pointSize() > 0)
        return font.pointSize();
    return int(std::lround(font.pixelSize() * 72.0 / 96.0));
}

void ApplyPointSize(QFont& font, int size) {
    if (size > 0 && size != PointSizeOf(font))
        font.setPointSize(size);
}

void LoadPosition(TRegistryIniFile& store, TSettingsWindow& w) {
    // Each edge is applied before the next one is read: a failure later on
    // leaves the ones read so far in force.
    w.SetLeft(store.ReadInteger(Position, QStringLiteral("Left"), w.Left()));
    w.SetTop(store.ReadInteger(Position, QStringLiteral("Top"), w.Top()));
    w.SetWidth(store.ReadInteger(Position, QStringLiteral("Width"), w.Width()));
    w.SetHeight(store.ReadInteger(Position, QStringLiteral("Height"), w.Height()));
    w.SetDirWidth(store.ReadInteger(Position, QStringLiteral("DirWidth"), w.DirWidth()));
}

void LoadFont(TRegistryIniFile& store, TSettingsWindow& w) {
    TFontDialog& dialog = w.UserFontDialog();
    QFont font = dialog.Font();
    const QString name = store.ReadString(Font, QStringLiteral("Name"), font.family());
    if (!name.isEmpty())
        font.setFamily(name);
    dialog.SetFont(font);
    ApplyPointSize(font, store.ReadInteger(Font, QStringLiteral("Size"), PointSizeOf(font)));
    dialog.SetFont(font);
    dialog.SetColor(store.ReadInteger(Font, QStringLiteral("Color"), dialog.Color()));
    const bool bold = store.ReadBool(Font, QStringLiteral("Bold"), font.bold());
    const bool italic = store.ReadBool(Font, QStringLiteral("Italic"), font.italic());
    // The style becomes exactly what was read: underline and strike-out do not persist.
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(false);
    font.setStrikeOut(false);
    dialog.SetFont(font);
}

void LoadOptions(TRegistryIniFile& store, TSettingsWindow& w) {
    w.SetToolBarVisible(store.ReadBool(Options, QStringLiteral("Toolbar"), w.ToolBarVisible()));
    w.SetShowHint(store.ReadBool(Options, QStringLiteral("Hints"), w.ShowHint()));
    w.SetIgnoreCase(store.ReadBool(Options, QStringLiteral("IgnoreCase"), w.IgnoreCase()));
    w.SetPreviewNewNames(store.ReadBool(Options, QStringLiteral("Preview"), w.PreviewNewNames()));
}

void WriteAll(TRegistryIniFile& store, TSettingsWindow& w) {
    store.WriteInteger(Position, QStringLiteral("Left"), w.Left());
    store.WriteInteger(Position, QStringLiteral("Top"), w.Top());
    store.WriteInteger(Position, QStringLiteral("Width"), w.Width());
    store.WriteInteger(Position, QStringLiteral("Height"), w.Height());
    store.WriteInteger(Position, QStringLiteral("DirWidth"), w.DirWidth());
    const TFontDialog& dialog = w.UserFontDialog();
    const QFont& font = dialog.Font();
    store.WriteString(Font, QStringLiteral("Name"), font.family());
    store.WriteInteger(Font, QStringLiteral("Size"), PointSizeOf(font));
    store.WriteInteger(Font, QStringLiteral("Color"), dialog.Color());
    store.WriteBool(Font, QStringLiteral("Bold"), font.bold());
    store.WriteBool(Font, QStringLiteral("Italic"), font.italic());
    store.WriteBool(Options, QStringLiteral("Toolbar"), w.ToolBarVisible());
    store.WriteBool(Options, QStringLiteral("Hints"), w.ShowHint());
    store.WriteBool(Options, QStringLiteral("IgnoreCase"), w.IgnoreCase());
    store.WriteBool(Options, QStringLiteral("Preview"), w.PreviewNewNames());
}

} // namespace

void LoadSettings(TSettingsWindow& window) {
    ShowHourglass(crHourGlass);
    // Runs however loading ends, after the store is released.
    struct TCleanUp {
        TSettingsWindow& w;
        ~TCleanUp() {
            w.SyncHintButton();
            RestoreCursor();
        }
    } cleanUp{window};
    TRegistryIniFile store(IniFileName);
    LoadPosition(store, window);
    LoadFont(store, window);
    window.ApplyFont();
    LoadOptions(store, window);
}

bool SaveSettings(TSettingsWindow& window) {
    // Before the first show nothing was loaded and the store has no name:
    // nothing is written rather than settings at the root of the user's store.
    if (IniFileName.isEmpty())
        return true;
    std::optional<QString> failure;
    ShowHourglass(crHourGlass);
    try {
        struct TCleanUp {
            ~TCleanUp() { RestoreCursor(); }
        } cleanUp;
        TRegistryIniFile store(IniFileName);
        WriteAll(store, window);
        // One synced rewrite of the file for all thirteen values.
        store.UpdateFile();
    } catch (const Exception& e) {
        failure = e.Message();
    }
    if (!failure)
        return true;
    return MessageDlg(*failure, TMsgDlgType::mtError, mbOK | mbCancel, 0) == mrOk;
}

} // namespace tamvolo
