/*
 * Tests that LoadSettings and SaveSettings carry a settings window's position, splitter width,
 * font and option switches through a registry-export store file. Each test runs against a fresh
 * temporary config directory, a fixed IniFileName and dialogs that record every message and give a
 * chosen answer. Tests either write export text directly with Store and Key and then call Load, or
 * save a FakeWindow and load the result into a second one. Tests that swap StoreIo().Open to
 * refuse or count writes copy the hooks first and put them back before reading the store.
 */
#include "Dialogs.h"
#include "Exception.h"
#include "FontDialog.h"
#include "RegistryIniFile.h"
#include "Screen.h"
#include "Settings.h"
#include "SettingsWindow.h"
#include "Tamvolo0.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <gtest/gtest.h>

using namespace tamvolo;
using tamvolo::test::TempDir;

namespace {

// The window as loading and saving see it, with its design values.
class FakeWindow : public TSettingsWindow {
public:
    // Fields start at the window's design values, so a test can tell an untouched value from a
    // loaded one: after a load that reads nothing, left is still 248.
    int left = 248, top = 111, width = 565, height = 420, dirWidth = 275;
    bool toolBar = true, showHint = true, ignoreCase = false, hintButtonDown = true;
    bool preview = true;
    // Count how often loading calls ApplyFont and SyncHintButton, so a test can tell whether a
    // load ran to its end or only through its clean-up.
    int applyFontCalls = 0, syncCalls = 0;
    bool busyWhileLoading = false;
    TFontDialog dialog;

    int Left() const override { return left; }
    int Top() const override { return top; }
    int Width() const override { return width; }
    int Height() const override { return height; }
    void SetLeft(int v) override { left = v; }
    void SetTop(int v) override { top = v; }
    void SetWidth(int v) override { width = v; }
    void SetHeight(int v) override { height = v; }
    int DirWidth() const override { return dirWidth; }
    void SetDirWidth(int v) override { dirWidth = v; }
    TFontDialog& UserFontDialog() override { return dialog; }
    bool ToolBarVisible() const override { return toolBar; }
    void SetToolBarVisible(bool v) override { toolBar = v; }
    bool ShowHint() const override { return showHint; }
    void SetShowHint(bool v) override { showHint = v; }
    bool IgnoreCase() const override { return ignoreCase; }
    void SetIgnoreCase(bool v) override { ignoreCase = v; }
    bool PreviewNewNames() const override { return preview; }
    void SetPreviewNewNames(bool v) override { preview = v; }
    void ApplyFont() override {
        ++applyFontCalls;
        // Records whether the busy cursor was showing when the font was applied, which shows the
        // cursor stays up for the whole load.
        busyWhileLoading = TBusyCursor::Shown();
    }
    void SyncHintButton() override {
        ++syncCalls;
        // Copies showHint at the moment of the sync, so hintButtonDown shows whether the sync ran
        // after the hint setting was loaded.
        hintButtonDown = showHint;
    }
};

class AnsweringDialogs : public TDialogs {
public:
    // Returned by every MessageDlg call, so a test chooses between OK and Cancel before it
    // triggers a failure.
    TModalResult answer = mrOk;
    QStringList shown;
    TModalResult MessageDlg(const QString& msg, TMsgDlgType, TMsgDlgButtons, int) override {
        shown << msg;
        return answer;
    }
    void ShowMessage(const QString& msg) override { shown << msg; }
    void ShowException(const QString& msg) override { shown << msg; }
};

// A private store directory and a store name, as a run of the program has them.
class SettingsTest : public ::testing::Test {
protected:
    TempDir config;
    AnsweringDialogs dialogs;
    FakeWindow window;

    void SetUp() override {
        // Each test gets its own empty config directory, so no store is carried over from an
        // earlier test.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path()));
        // The store's key path comes from this name: with it, the Position section is
        // HKEY_CURRENT_USER\opt\tools\tamvolo.ini\Position, which Key spells out.
        IniFileName = QStringLiteral("/opt/tools/tamvolo.ini");
        SetDialogs(&dialogs);
    }
    void TearDown() override {
        // Both are global, so they are reset here to keep one test's dialogs and store name from
        // reaching the next test.
        SetDialogs(nullptr);
        IniFileName.clear();
    }
    QString StorePath() const { return TRegistryIniFile::DefaultStoreFilePath(); }
    // Replaces the whole store file with a version-5 header followed by the given text, whose
    // lines must already end in CRLF.
    void Store(const QByteArray& valuesBySection) {
        QFile f(StorePath());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(f).absolutePath()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Windows Registry Editor Version 5.00\r\n\r\n" + valuesBySection);
    }
    static QByteArray Key(const char* section) {
        return QByteArray("[HKEY_CURRENT_USER\\opt\\tools\\tamvolo.ini\\") + section + "]\r\n";
    }
    // Returns the loading exception's message, or an empty string when loading finished without
    // throwing.
    QString Load() {
        try {
            LoadSettings(window);
        } catch (const Exception& e) {
            return e.Message();
        }
        return {};
    }
};

} // namespace

TEST_F(SettingsTest, FirstRunLoadsNothingThenSavesEveryValue) {
    const QFont designFont = window.dialog.Font();
    EXPECT_EQ(Load(), QString());
    EXPECT_EQ(window.left, 248);
    EXPECT_EQ(window.width, 565);
    EXPECT_EQ(window.dialog.Font(), designFont);
    EXPECT_EQ(window.applyFontCalls, 1);
    // The busy cursor is up while ApplyFont runs and is gone once LoadSettings returns.
    EXPECT_TRUE(window.busyWhileLoading) << "the hourglass shows while the settings load";
    EXPECT_FALSE(TBusyCursor::Shown());

    window.left = 300;
    window.dirWidth = 320;
    window.ignoreCase = true;
    ASSERT_TRUE(SaveSettings(window));
    TRegistryIniFile store(IniFileName);
    struct Case {
        const char* section;
        const char* ident;
        int value;
    } numbers[] = {{"Position", "Left", 300},      {"Position", "Top", 111},
                   {"Position", "Width", 565},     {"Position", "Height", 420},
                   {"Position", "DirWidth", 320},  {"Font", "Size", 10},
                   {"Font", "Color", clWindowText}};
    // Size 10, clWindowText and the Arial name below are what the font dialog holds by default,
    // saved unchanged.
    for (const Case& c : numbers)
        EXPECT_EQ(store.ReadInteger(c.section, c.ident, -1), c.value) << c.ident;
    EXPECT_EQ(store.ReadString("Font", "Name", ""), QStringLiteral("Arial"));
    EXPECT_FALSE(store.ReadBool("Font", "Bold", true));
    EXPECT_FALSE(store.ReadBool("Font", "Italic", true));
    EXPECT_TRUE(store.ReadBool("Options", "IgnoreCase", false));
    EXPECT_TRUE(store.ReadBool("Options", "Toolbar", false));
    EXPECT_TRUE(store.ReadBool("Options", "Hints", false));
    EXPECT_TRUE(store.ReadBool("Options", "Preview", false));

    // The types as the registry would hold them: numbers as dwords, switches as text.
    QFile f(StorePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first two bytes of the file are skipped before the rest is read as UTF-16 text.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(f.readAll().constData() + 2));
    // Left was set to 300, which is 0x12c, so the number is stored as a dword and not as text.
    EXPECT_TRUE(text.contains(QStringLiteral("\"Left\"=dword:0000012c")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"IgnoreCase\"=\"1\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"Name\"=\"Arial\"")));
}

TEST_F(SettingsTest, ALaterRunRestoresWhatWasSaved) {
    window.left = 10;
    window.top = 20;
    window.width = 700;
    window.height = 500;
    window.dirWidth = 330;
    window.toolBar = false;
    window.showHint = false;
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(14);
    font.setBold(true);
    font.setUnderline(true);
    window.dialog.SetFont(font);
    window.dialog.SetColor(0x0000FF);
    ASSERT_TRUE(SaveSettings(window));

    FakeWindow next;
    LoadSettings(next);
    EXPECT_EQ(std::tie(next.left, next.top, next.width, next.height, next.dirWidth),
              std::tie(window.left, window.top, window.width, window.height, window.dirWidth));
    EXPECT_EQ(next.dialog.Font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(next.dialog.Font().pointSize(), 14);
    EXPECT_TRUE(next.dialog.Font().bold());
    // Underline is set before the save but is not among the stored font values, so the next load
    // leaves it off.
    EXPECT_FALSE(next.dialog.Font().underline()) << "underline does not persist";
    EXPECT_EQ(next.dialog.Color(), 0x0000FF);
    EXPECT_FALSE(next.toolBar);
    EXPECT_FALSE(next.showHint);
    EXPECT_FALSE(next.hintButtonDown) << "the hints button follows the loaded setting";
}

TEST_F(SettingsTest, ThePreviewSwitchIsStoredBesideTheOtherOptions) {
    window.preview = false;
    ASSERT_TRUE(SaveSettings(window));
    EXPECT_EQ(TRegistryIniFile(IniFileName).ReadString("Options", "Preview", ""),
              QStringLiteral("0"));
    FakeWindow next;
    LoadSettings(next);
    EXPECT_FALSE(next.preview);

    window.preview = true;
    ASSERT_TRUE(SaveSettings(window));
    LoadSettings(next);
    EXPECT_TRUE(next.preview);
}

TEST_F(SettingsTest, AnAbsentPreviewSwitchLeavesThePreviewOn) {
    Store(Key("Options") + "\"Toolbar\"=\"0\"\r\n");
    EXPECT_EQ(Load(), QString());
    EXPECT_TRUE(window.preview);
    // An absent Preview value leaves the switch at its design value of true, while a stored dword
    // 0 turns it off.
    Store(Key("Options") + "\"Preview\"=dword:00000000\r\n");
    EXPECT_EQ(Load(), QString());
    EXPECT_FALSE(window.preview);
}

TEST_F(SettingsTest, StoredTextAndSwitchForms) {
    // The text " 120" with a leading space still loads as 120. A dword 2 counts as on, the word
    // "yes" is treated as if no value were stored, and an empty font name keeps Arial.
    Store(Key("Position") + "\"Left\"=\" 120\"\r\n\r\n" + Key("Options") +
          "\"Toolbar\"=\"0\"\r\n\"Hints\"=dword:00000002\r\n\"IgnoreCase\"=\"yes\"\r\n\r\n" +
          Key("Font") + "\"Name\"=\"\"\r\n");
    window.showHint = false;
    EXPECT_EQ(Load(), QString());
    EXPECT_EQ(window.left, 120);
    EXPECT_FALSE(window.toolBar);
    EXPECT_TRUE(window.showHint) << "a dword 2 is on";
    EXPECT_FALSE(window.ignoreCase) << "a word counts as absent";
    EXPECT_EQ(window.dialog.Font().family(), QStringLiteral("Arial")) << "empty name kept";

    window.left = 133;
    ASSERT_TRUE(SaveSettings(window));
    // Left was stored as text, so the save writes 133 back as text as well.
    EXPECT_EQ(TRegistryIniFile(IniFileName).ReadString("Position", "Left", ""),
              QStringLiteral("133"))
        << "a number stored as text is written back as text";
}

TEST_F(SettingsTest, AWrongTypeStopsLoadingAfterTheValuesBeforeIt) {
    // Left is 0x11 = 17 and DirWidth is 0x140 = 320, and both are applied. Name is a dword where
    // text belongs, so loading throws there, and Size (0x14) and Toolbar are never read.
    Store(Key("Position") + "\"Left\"=dword:00000011\r\n\"DirWidth\"=dword:00000140\r\n\r\n" +
          Key("Font") + "\"Name\"=dword:00000001\r\n\"Size\"=dword:00000014\r\n\r\n" +
          Key("Options") + "\"Toolbar\"=\"0\"\r\n");
    window.showHint = false;
    window.hintButtonDown = true;
    EXPECT_EQ(Load(), QStringLiteral("Invalid data type for 'Name'"));
    EXPECT_EQ(window.left, 17);
    EXPECT_EQ(window.dirWidth, 320);
    // The font size stays at its default of 13 pixels because loading stopped before the Size
    // value.
    EXPECT_EQ(window.dialog.Font().pixelSize(), 13) << "the size after the failure is not read";
    EXPECT_EQ(window.applyFontCalls, 0);
    EXPECT_TRUE(window.toolBar);
    EXPECT_FALSE(window.hintButtonDown) << "the clean-up still syncs the hints button";
    EXPECT_FALSE(TBusyCursor::Shown()) << "and restores the cursor";

    ASSERT_TRUE(SaveSettings(window));
    FakeWindow next;
    // The comma operator runs the load first and then gives the loaded left for the comparison.
    EXPECT_EQ((LoadSettings(next), next.left), 17) << "after a save the store loads cleanly";
}

TEST_F(SettingsTest, RawDataWhereANumberBelongsFailsBeforeAnythingIsApplied) {
    // Eight raw bytes cannot be read as a number, so loading fails at Left, and Top, stored after
    // it, is not applied either.
    Store(Key("Position") + "\"Left\"=hex:01,02,03,04,05,06,07,08\r\n\"Top\"=dword:00000005\r\n");
    EXPECT_EQ(Load(), QStringLiteral("Failed to get data for 'Left'"));
    EXPECT_EQ(window.left, 248);
    EXPECT_EQ(window.top, 111);
}

TEST_F(SettingsTest, NothingIsWrittenBeforeTheFirstShow) {
    // With no store name set, saving does nothing and still reports success.
    IniFileName.clear();
    EXPECT_TRUE(SaveSettings(window));
    EXPECT_FALSE(QFile::exists(StorePath()));
}

TEST_F(SettingsTest, AFailedSaveAsksOkOrCancelAndWritesAgainFromTheStart) {
    ASSERT_TRUE(SaveSettings(window));
    // A copy of the file hooks, used to put the real ones back.
    const TStoreIo saved = StoreIo();
    // Every open fails, so the first value written, Left, is the one the message names.
    StoreIo().Open = [](QSaveFile&) { return false; }; // refused
    window.left = 77;
    dialogs.answer = mrCancel;
    EXPECT_FALSE(SaveSettings(window)) << "Cancel keeps the window open";
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0], QStringLiteral("Failed to set data for 'Left'"));
    EXPECT_FALSE(TBusyCursor::Shown());
    dialogs.answer = mrOk;
    // OK makes the save report true even though nothing was written, so the file on disk still
    // holds 248.
    EXPECT_TRUE(SaveSettings(window)) << "OK lets it close";
    StoreIo() = saved;
    EXPECT_EQ(TRegistryIniFile(IniFileName).ReadInteger("Position", "Left", 0), 248)
        << "the old file stays whole";
    ASSERT_TRUE(SaveSettings(window));
    EXPECT_EQ(TRegistryIniFile(IniFileName).ReadInteger("Position", "Left", 0), 77);
}

namespace {
int saveOpens = 0;
// Counts each open and then hands it to the system hooks, so the save still writes a real file.
bool CountingOpen(QSaveFile& f) {
    ++saveOpens;
    return SystemStoreIo().Open(f);
}
} // namespace

TEST_F(SettingsTest, OneSaveWritesTheFileOnce) {
    ASSERT_TRUE(SaveSettings(window));
    const TStoreIo saved = StoreIo();
    StoreIo().Open = CountingOpen;
    saveOpens = 0;
    window.left = 12;
    EXPECT_TRUE(SaveSettings(window));
    StoreIo() = saved;
    // One open for the whole save shows that all values go out in a single write and not one write
    // per value.
    EXPECT_EQ(saveOpens, 1);
    EXPECT_EQ(TRegistryIniFile(IniFileName).ReadInteger("Position", "Left", 0), 12);
}

// An old export of another program's, with a name holding a line break
// that is written again from its data, and no key of this program's yet.
TEST_F(SettingsTest, ASaveKeepsAnotherProgramsOldExportReadable) {
    QFile f(StorePath());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(f).absolutePath()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An older REGEDIT4 export whose only value name holds the escape \n and which has no section
    // of this program's.
    f.write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"a\\nb\"=\"kept\"\r\n");
    f.close();
    EXPECT_EQ(Load(), QString());
    window.left = 55;
    EXPECT_TRUE(SaveSettings(window));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("; ").toStdString();
    FakeWindow next;
    LoadSettings(next);
    EXPECT_EQ(next.left, 55);
    // The other program's value survives the save, read back with a real line break in its name.
    EXPECT_EQ(TRegistryIniFile("Software/Other").ReadString("", "a\nb", ""), "kept");
    // Only registry.reg remains in the store directory, with no temporary files left beside it.
    EXPECT_EQ(QDir(QFileInfo(StorePath()).absolutePath()).entryList(QDir::Files),
              QStringList{"registry.reg"});
}

TEST_F(SettingsTest, AStoreNameTheFileCannotHoldIsReportedNotSaved) {
    ASSERT_TRUE(SaveSettings(window));
    const QByteArray before = [&] {
        QFile f(StorePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A line break cannot sit in a key level, so creating the first section, Position, fails. With
    // Cancel chosen, the save returns false and the file keeps its earlier bytes.
    IniFileName = QStringLiteral("/opt/two\nlines/tamvolo.ini");
    dialogs.answer = mrCancel;
    EXPECT_FALSE(SaveSettings(window));
    EXPECT_EQ(dialogs.shown, QStringList{"Failed to create key Position"});
    QFile f(StorePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}
