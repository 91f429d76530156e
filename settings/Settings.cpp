#include "Settings.h"

#include "Dialogs.h"
#include "Exception.h"
#include "FontDialog.h"
#include "RegistryIniFile.h"
#include "Screen.h"
#include "SettingsWindow.h"
#include "Tamvolo0.h"

#include <QVariant>
#include <cmath>
#include <memory>
#include <optional>
#include <span>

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

// One stored value: where it is kept, its type, and how it is taken from and
// given to the window. What the window holds when loading begins is the
// default for a value the file does not have.
enum class TSettingType { Integer, Bool, String };
struct TSetting {
    const QString& Section;
    const char* Name;
    TSettingType Type;
    QVariant (*Current)(TSettingsWindow& w);
    void (*Apply)(TSettingsWindow& w, const QVariant& value);
};

QFont UserFont(TSettingsWindow& w) {
    return w.UserFontDialog().Font();
}

// The font as it is after one of its values was read. The style becomes
// exactly what was read: underline and strike-out do not persist.
void SetStyle(TSettingsWindow& w, void (QFont::*set)(bool), bool on) {
    QFont font = UserFont(w);
    (font.*set)(on);
    font.setUnderline(false);
    font.setStrikeOut(false);
    w.UserFontDialog().SetFont(font);
}

// Each value is applied before the next one is read: a failure later on
// leaves the ones read so far in force.
const TSetting PositionSettings[] = {
    {Position, "Left", TSettingType::Integer, [](TSettingsWindow& w) { return QVariant(w.Left()); },
     [](TSettingsWindow& w, const QVariant& v) { w.SetLeft(v.toInt()); }},
    {Position, "Top", TSettingType::Integer, [](TSettingsWindow& w) { return QVariant(w.Top()); },
     [](TSettingsWindow& w, const QVariant& v) { w.SetTop(v.toInt()); }},
    {Position, "Width", TSettingType::Integer,
     [](TSettingsWindow& w) { return QVariant(w.Width()); },
     [](TSettingsWindow& w, const QVariant& v) { w.SetWidth(v.toInt()); }},
    {Position, "Height", TSettingType::Integer,
     [](TSettingsWindow& w) { return QVariant(w.Height()); },
     [](TSettingsWindow& w, const QVariant& v) { w.SetHeight(v.toInt()); }},
    {Position, "DirWidth", TSettingType::Integer,
     [](TSettingsWindow& w) { return QVariant(w.DirWidth()); },
     [](TSettingsWindow& w, const QVariant& v) { w.SetDirWidth(v.toInt()); }},
};

const TSetting FontSettings[] = {
    {Font, "Name", TSettingType::String,
     [](TSettingsWindow& w) { return QVariant(UserFont(w).family()); },
     [](TSettingsWindow& w, const QVariant& v) {
         QFont font = UserFont(w);
         if (!v.toString().isEmpty())
             font.setFamily(v.toString());
         w.UserFontDialog().SetFont(font);
     }},
    {Font, "Size", TSettingType::Integer,
     [](TSettingsWindow& w) { return QVariant(PointSizeOf(UserFont(w))); },
     [](TSettingsWindow& w, const QVariant& v) {
         QFont font = UserFont(w);
         ApplyPointSize(font, v.toInt());
         w.UserFontDialog().SetFont(font);
     }},
    {Font, "Color", TSettingType::Integer,
     [](TSettingsWindow& w) { return QVariant(w.UserFontDialog().Color()); },
     [](TSettingsWindow& w, const QVariant& v) { w.UserFontDialog().SetColor(v.toInt()); }},
    {Font, "Bold", TSettingType::Bool,
     [](TSettingsWindow& w) { return QVariant(UserFont(w).bold()); },
     [](TSettingsWindow& w, const QVariant& v) { SetStyle(w, &QFont::setBold, v.toBool()); }},
    {Font, "Italic", TSettingType::Bool,
     [](TSettingsWindow& w) { return QVariant(UserFont(w).italic()); },
     [](TSettingsWindow& w, const QVariant& v) { SetStyle(w, &QFont::setItalic, v.toBool()); }},
};

const TSetting OptionSettings[] = {
    {Options, "Toolbar", TSettingType::Bool,
     [](TSettingsWindow& w) { return QVariant(w.ToolBarVisible()); },
     [](TSettingsWindow& w, const QVariant& v) { w.SetToolBarVisible(v.toBool()); }},
    {Options, "Hints", TSettingType::Bool,
     [](TSettingsWindow& w) { return QVariant(w.ShowHint()); },
     [](TSettingsWindow& w, const QVariant& v) { w.SetShowHint(v.toBool()); }},
    {Options, "IgnoreCase", TSettingType::Bool,
     [](TSettingsWindow& w) { return QVariant(w.IgnoreCase()); },
     [](TSettingsWindow& w, const QVariant& v) { w.SetIgnoreCase(v.toBool()); }},
    {Options, "Preview", TSettingType::Bool,
     [](TSettingsWindow& w) { return QVariant(w.PreviewNewNames()); },
     [](TSettingsWindow& w, const QVariant& v) { w.SetPreviewNewNames(v.toBool()); }},
};

QVariant Read(TRegistryIniFile& store, const TSetting& s, const QVariant& fallback) {
    const QString name = QString::fromLatin1(s.Name);
    switch (s.Type) {
    case TSettingType::Integer:
        return store.ReadInteger(s.Section, name, fallback.toInt());
    case TSettingType::Bool:
        return store.ReadBool(s.Section, name, fallback.toBool());
    case TSettingType::String:
        return store.ReadString(s.Section, name, fallback.toString());
    }
    return fallback;
}

void Write(TRegistryIniFile& store, const TSetting& s, const QVariant& value) {
    const QString name = QString::fromLatin1(s.Name);
    switch (s.Type) {
    case TSettingType::Integer:
        store.WriteInteger(s.Section, name, value.toInt());
        break;
    case TSettingType::Bool:
        store.WriteBool(s.Section, name, value.toBool());
        break;
    case TSettingType::String:
        store.WriteString(s.Section, name, value.toString());
        break;
    }
}

void LoadAll(TRegistryIniFile& store, TSettingsWindow& w, std::span<const TSetting> settings) {
    for (const TSetting& s : settings)
        s.Apply(w, Read(store, s, s.Current(w)));
}

void WriteAll(TRegistryIniFile& store, TSettingsWindow& w) {
    for (std::span<const TSetting> group :
         {std::span<const TSetting>(PositionSettings), std::span<const TSetting>(FontSettings),
          std::span<const TSetting>(OptionSettings)}) {
        for (const TSetting& s : group)
            Write(store, s, s.Current(w));
    }
}

} // namespace

void LoadSettings(TSettingsWindow& window) {
    const TBusyCursor busy;
    // Runs however loading ends, after the store is released.
    struct TCleanUp {
        TSettingsWindow& w;
        ~TCleanUp() { w.SyncHintButton(); }
    } cleanUp{window};
    TRegistryIniFile store(IniFileName);
    LoadAll(store, window, PositionSettings);
    LoadAll(store, window, FontSettings);
    window.ApplyFont();
    LoadAll(store, window, OptionSettings);
}

bool SaveSettings(TSettingsWindow& window) {
    // Before the first show nothing was loaded and the store has no name:
    // nothing is written rather than settings at the root of the user's store.
    if (IniFileName.isEmpty())
        return true;
    std::optional<QString> failure;
    try {
        // Gone before a failure is told.
        const TBusyCursor busy;
        TRegistryIniFile store(IniFileName);
        WriteAll(store, window);
        // One synced rewrite of the file for every value.
        store.UpdateFile();
    } catch (const Exception& e) {
        failure = e.Message();
    }
    if (!failure)
        return true;
    return MessageDlg(*failure, TMsgDlgType::mtError, mbOK | mbCancel, 0) == mrOk;
}

} // namespace tamvolo
