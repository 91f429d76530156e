// The main window's commands under real key and mouse events, and the
// settings carried from one run of the window to the next.

#include "Dialogs.h"
#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "Exception.h"
#include "FileListBox.h"
#include "FileRoutines.h"
#include "FilterComboBox.h"
#include "FontDialog.h"
#include "RegFile.h"
#include "RegistryIniFile.h"
#include "Tamvolo0.h"
#include "Tamvolo1.h"
#include "Tamvolo2.h"
#include "TempDir.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

using namespace tamvolo;
using tamvolo::test::ListedNames;
using tamvolo::test::TempDir;

namespace {

// What the seven browsing and prefix controls show of a font.
struct Look {
    // Points is read through FontPoints rather than QFont::pointSize. Family and the four style
    // flags come straight from the widget's font.
    QString Family;
    int Points;
    bool Bold, Italic, Underline, StrikeOut;
    // Both palette roles are kept, so a colour applied to only one of them fails the comparison.
    QColor Text, WindowText;

    // Takes a snapshot of what a widget shows, so a single QCOMPARE of two Looks checks the font
    // and both colours at once.
    static Look Of(const QWidget* w) {
        const QFont f = w->font();
        return {f.family(),
                FontPoints(f),
                f.bold(),
                f.italic(),
                f.underline(),
                f.strikeOut(),
                w->palette().color(QPalette::Text),
                w->palette().color(QPalette::WindowText)};
    }
    // The defaulted comparison goes member by member, which is what QCOMPARE on two Looks uses.
    bool operator==(const Look&) const = default;
};

// QTest calls this overload to print both sides of a failed Look comparison. The line shows the
// family, the points, the four style flags and both colour names.
char* toString(const Look& l) {
    return QTest::toString(QStringLiteral("%1 %2pt b%3 i%4 u%5 s%6 %7/%8")
                               .arg(l.Family)
                               .arg(l.Points)
                               .arg(l.Bold)
                               .arg(l.Italic)
                               .arg(l.Underline)
                               .arg(l.StrikeOut)
                               .arg(l.Text.name(), l.WindowText.name()));
}

// One choice made in the open font dialog.
struct FontChoice {
    // Values the test enters into the open font dialog. ColorName must match the text of an entry
    // in the dialog's colour box.
    QString Family;
    int StyleIndex; // Regular, Italic, Bold, Bold Italic
    int Points;
    bool Underline, StrikeOut;
    QString ColorName;
};

// Finds each control by its object name. The style index follows the order noted on FontChoice, so
// 3 is Bold Italic.
void Choose(QDialog* dialog, const FontChoice& c) {
    dialog->findChild<QComboBox*>(QStringLiteral("FamilyBox"))->setCurrentText(c.Family);
    dialog->findChild<QComboBox*>(QStringLiteral("StyleBox"))->setCurrentIndex(c.StyleIndex);
    dialog->findChild<QComboBox*>(QStringLiteral("SizeBox"))
        ->setEditText(QString::number(c.Points));
    auto* underline = dialog->findChild<QCheckBox*>(QStringLiteral("UnderlineBox"));
    // A check box is clicked 5 pixels in from its left edge, and only when its state differs,
    // because each click flips it.
    if (underline->isChecked() != c.Underline)
        QTest::mouseClick(underline, Qt::LeftButton, {}, QPoint(5, underline->height() / 2));
    auto* strikeOut = dialog->findChild<QCheckBox*>(QStringLiteral("StrikeOutBox"));
    if (strikeOut->isChecked() != c.StrikeOut)
        QTest::mouseClick(strikeOut, Qt::LeftButton, {}, QPoint(5, strikeOut->height() / 2));
    auto* color = dialog->findChild<QComboBox*>(QStringLiteral("ColorBox"));
    // findText returns -1 for an unknown colour name, and setCurrentIndex(-1) clears the
    // selection.
    color->setCurrentIndex(color->findText(c.ColorName));
}

// Clicks a standard button of the dialog's button box. The dialog must have that button, because
// the returned pointer is used without a check.
void Press(QDialog* dialog, QDialogButtonBox::StandardButton which) {
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

// Builds the store key as a list of levels: the hive, then IniFileName split on '/' with empty
// parts dropped, then the section. For example, "/Software/X" with "Font" gives HKEY_CURRENT_USER,
// Software, X, Font.
QStringList StoreKeyLevels(const QString& section) {
    QStringList levels{QStringLiteral("HKEY_CURRENT_USER")};
    levels += IniFileName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    levels += section;
    return levels;
}

} // namespace

// init gives every test function and data row a new window, and cleanup closes it. Before closing,
// cleanup restores the store I/O hooks that a test may have replaced; SavedIo holds the originals
// from initTestCase.
class TestCommands : public QObject, test::TWindowFixture {
    Q_OBJECT

    TStoreIo SavedIo{};

    // A QVERIFY inside a helper returns only from the helper. The test carries on, but it is
    // already marked failed.
    void ShowActive() { QVERIFY(test::ShowActive(W)); }
    void ListDirectory(const TempDir& dir) { QVERIFY(test::ListDirectory(W, dir)); }
    // The centre of the row's cell in viewport coordinates, where mouse events sent to the
    // viewport have to land.
    QPoint ItemCenter(int row) const {
        return W->FileListBox->visualRect(W->FileListBox->model()->index(row, 0)).center();
    }
    // A plain click selects only that row, while ControlModifier adds the row to the selection.
    // The multi-row tests use Control for every row after the first.
    void ClickItem(int row, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(W->FileListBox->viewport(), Qt::LeftButton, mods, ItemCenter(row));
    }
    // The context menu as the right mouse button asks for it, with the pointer
    // where the button was pressed: the menu measures the pointer's moves from
    // there. (Events sent straight to a widget leave the pointer where it was.)
    void OpenContextMenu() {
        // A point 5 pixels in from the viewport's left and bottom edges.
        const QPoint at(5, W->FileListBox->viewport()->height() - 5);
        QTest::mouseMove(W->FileListBox->viewport(), at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at,
                               W->FileListBox->viewport()->mapToGlobal(at));
        // Sent straight to the viewport as a mouse context-menu request. QTRY then waits until the
        // list's popup becomes the active popup.
        QApplication::sendEvent(W->FileListBox->viewport(), &menu);
        QTRY_COMPARE(QApplication::activePopupWidget(), W->PopFileList);
    }
    // A click on a menu item as a hand makes it: the pointer moves onto the item
    // first. Qt 6.8's menus close without acting on a press unless the pointer
    // has moved since they opened, which keeps the click that opened a menu from
    // choosing an item.
    void ClickMenuItem(QMenu* menu, QAction* item) {
        // actionGeometry is in the menu's own coordinates, which are the coordinates the QTest
        // mouse functions take for that widget.
        const QPoint at = menu->actionGeometry(item).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    }
    void CloseMenu(QMenu* menu) {
        // The popup is hidden directly, then the test waits until no popup is active, so later
        // keys reach the window and not the menu.
        menu->hide();
        QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
    }
    void OpenOptionsMenu() {
        // Alt+O goes to whichever widget has focus, so callers set focus before opening the
        // Options menu.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), W->MnuOptions);
    }
    // The seven widgets the font command restyles. Font tests compare the Look of each one after
    // every change.
    QList<QWidget*> Seven() const {
        return {W->DirectoryListBox, W->DriveComboBox, W->TxtFileMask,   W->FileListBox,
                W->FilterComboBox,   W->TxtFindMask,   W->TxtReplaceMask};
    }
    // Labels, group boxes, buttons, the check box, one case item and the menu bar, all of which a
    // font change must leave alone.
    QList<QWidget*> NotTheSeven() const {
        return {W->LblFindMask,       W->LblReplaceMask, W->LblDirPath, W->LblDrive, W->GrpToCase,
                W->GrpToCaseItems[0], W->ChkIgnoreCase,  W->BtnRename,  W->BtnClose, W->GrpDir,
                W->GrpFile,           W->MainMenu};
    }
    // Every "[KEY" in body becomes "[" followed by the store's key with its '/' turned into '\'.
    // Bodies therefore name a section as [KEY\Section], after the editor header line.
    void WriteStore(const QString& body) {
        QString key = QStringLiteral("HKEY_CURRENT_USER") + IniFileName;
        key.replace(QLatin1Char('/'), QLatin1Char('\\'));
        QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n") + body;
        text.replace(QStringLiteral("[KEY"), QStringLiteral("[") + key);
        // The folder under Config's path is created first, because opening a QFile does not create
        // missing folders.
        QDir().mkpath(Config->path() + QStringLiteral("/tamvolo"));
        QFile store(TRegistryIniFile::DefaultStoreFilePath());
        QVERIFY(store.open(QIODevice::WriteOnly));
        // Writes a two-byte prefix, then the raw 16-bit code units of the text, two bytes per
        // character.
        store.write(QByteArray("\xff\xfe", 2) +
                    QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    }
    TRegDocument ReadStore() {
        QFile store(TRegistryIniFile::DefaultStoreFilePath());
        // A missing store file is parsed as empty bytes, so the test gets an empty document
        // instead of an error.
        if (!store.open(QIODevice::ReadOnly))
            return TRegDocument::Parse(QByteArray());
        return TRegDocument::Parse(store.readAll());
    }

private slots:
    void initTestCase() {
        // The working folder and the original store hooks are captured once, before any test
        // changes them.
        QVERIFY(RememberWorkingFolder());
        SavedIo = StoreIo();
        // The store is named as the window names it at its first show.
        IniFileName = IniFileNameFor(QCoreApplication::applicationFilePath());
    }
    void init() { OpenTestWindow(); }
    // The hooks are restored before the window closes, so the save on close uses the real writes
    // again even after a test made them fail.
    void cleanup() {
        StoreIo() = SavedIo;
        QVERIFY(CloseTestWindow());
    }

    // --- closing --------------------------------------------------------------

    void everyExitAsksTheCloseQuestion_data() {
        // One row for each of the six ways to ask the window to close.
        QTest::addColumn<QString>("route");
        for (const char* r :
             {"Alt+X", "File > Exit", "BtnExit", "BtnClose", "Enter on BtnClose", "window close"})
            QTest::newRow(r) << QString::fromLatin1(r);
    }
    void everyExitAsksTheCloseQuestion() {
        QFETCH(QString, route);
        ShowActive();
        // Each route is a callable, so the same route can be taken twice: once refused and once
        // accepted.
        const std::map<QString, std::function<void()>> routes = {
            {"Alt+X", [this] { QTest::keyClick(W->TxtFindMask, Qt::Key_X, Qt::AltModifier); }},
            {"File > Exit",
             [this] {
                 // Making the File menu's action active in the menu bar opens its popup. X then
                 // picks the Exit item inside that popup.
                 W->MainMenu->setActiveAction(W->MnuFile->menuAction());
                 QTRY_COMPARE(QApplication::activePopupWidget(), W->MnuFile);
                 QTest::keyClick(W->MnuFile, Qt::Key_X);
             }},
            {"BtnExit", [this] { QTest::mouseClick(W->BtnExit, Qt::LeftButton); }},
            {"BtnClose", [this] { QTest::mouseClick(W->BtnClose, Qt::LeftButton); }},
            {"Enter on BtnClose",
             [this] {
                 // With focus on BtnClose, Return acts on that button.
                 W->BtnClose->setFocus();
                 QTest::keyClick(W->BtnClose, Qt::Key_Return);
             }},
            {"window close", [this] { W->windowHandle()->close(); }},
        };
        const auto exit = routes.at(route);

        // Saving fails and the user cancels: the window stays and stays usable.
        StoreIo().Open = [](QSaveFile&) { return false; }; // refused
        // Answers are given out in order to the questions asked, and Questions records each one.
        // Cancel answers the first question here.
        Dlg.Answers = {mrCancel};
        exit();
        // QTRY runs the event loop until exactly one question has been asked, whichever route was
        // taken.
        QTRY_COMPARE(Dlg.Questions.size(), size_t(1));
        // The first write creates the first section.
        QCOMPARE(Dlg.Questions[0].Msg, QStringLiteral("Failed to create key Position"));
        QCOMPARE(Dlg.Questions[0].Type, TMsgDlgType::mtError);
        QCOMPARE(Dlg.Questions[0].Buttons, TMsgDlgButtons(mbOK | mbCancel));
        // A short wait gives a close that was carried out anyway time to hide the window before
        // visibility is checked.
        QTest::qWait(20);
        QVERIFY(W->isVisible());
        QSignalSpy renames(W->BtnRename, &QPushButton::clicked);
        W->TxtFindMask->setFocus();
        // Return in the find field must still click BtnRename, which shows the window takes input
        // after the refusal.
        QTest::keyClick(W->TxtFindMask, Qt::Key_Return);
        QCOMPARE(renames.count(), 1);

        // The next request asks again; OK lets the window close.
        Dlg.Answers = {mrOk};
        // Writes still fail, but answering OK lets the window close anyway, for two questions in
        // all.
        exit();
        QTRY_VERIFY(!W->isVisible());
        QCOMPARE(Dlg.Questions.size(), size_t(2));
    }

    // --- settings from one run to the next ----------------------------------------

    void firstRunStoresEveryValue() {
        ShowActive();
        QCOMPARE(IniFileName, IniFileNameFor(QCoreApplication::applicationFilePath()));
        // Nothing stored: the design state, centred.
        QCOMPARE(QSize(W->Width(), W->Height()), QSize(565, 420));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Centred on the screen: on a 1920×1080 screen, left is (1920−565)/2 = 677 and top is
        // (1080−420)/2 = 330.
        QCOMPARE(QPoint(W->Left(), W->Top()),
                 QPoint((screen.width() - 565) / 2, (screen.height() - 420) / 2));
        QVERIFY(W->ToolBarVisible());
        QVERIFY(W->ShowHint());
        QVERIFY(!W->IgnoreCase());
        // Left and DirWidth are taken from the window before it closes, because the stored values
        // must equal them.
        const int left = W->Left();
        const int dirWidth = W->DirWidth();
        QVERIFY(W->close());

        // The raw store document is read back after the close has written it.
        const TRegDocument store = ReadStore();
        struct Expected {
            const char* section;
            const char* name;
            quint32 type;
            QVariant value;
        } expected[] = {
            {"Position", "Left", REG_DWORD, left},
            {"Position", "Top", REG_DWORD, (screen.height() - 420) / 2},
            {"Position", "Width", REG_DWORD, 565},
            {"Position", "Height", REG_DWORD, 420},
            {"Position", "DirWidth", REG_DWORD, dirWidth},
            {"Font", "Name", REG_SZ, "Arial"},
            {"Font", "Size", REG_DWORD, 10},
            {"Font", "Color", REG_DWORD, int(clWindowText)},
            {"Font", "Bold", REG_SZ, "0"},
            {"Font", "Italic", REG_SZ, "0"},
            {"Options", "Toolbar", REG_SZ, "1"},
            {"Options", "Hints", REG_SZ, "1"},
            {"Options", "IgnoreCase", REG_SZ, "0"},
            {"Options", "Preview", REG_SZ, "1"},
        };
        // Counts the values under the three sections: 5 position, 5 font and 4 option values. The
        // total must be exactly 14, so no value is missing and none is extra.
        int values = 0;
        for (const char* section : {"Position", "Font", "Options"}) {
            // QVERIFY2 names the section that is missing. Entries that are not values add nothing
            // to the count.
            const int key = store.FindKey(StoreKeyLevels(QString::fromLatin1(section)));
            QVERIFY2(key >= 0, section);
            for (const TRegEntry& e : store.Keys()[std::size_t(key)].Entries)
                values += e.IsValue;
        }
        QCOMPARE(values, 14);
        // Once each value's registry type is checked in the raw document, its content is read
        // through TRegistryIniFile.
        TRegistryIniFile reader(IniFileName);
        for (const Expected& e : expected) {
            const QString section = QString::fromLatin1(e.section);
            const QString name = QString::fromLatin1(e.name);
            const TRegValue* v = store.FindValue(store.FindKey(StoreKeyLevels(section)), name);
            QVERIFY2(v, e.name);
            QCOMPARE(v->Type, e.type);
            // The defaults, -1 and an empty string, match no expected value, so a value that
            // cannot be read fails.
            if (e.type == REG_DWORD)
                QCOMPARE(reader.ReadInteger(section, name, -1), e.value.toInt());
            else
                QCOMPARE(reader.ReadString(section, name, QString()), e.value.toString());
        }
    }

    // Every stored setting is changed by its own route. The window closes to save, and a new
    // window is built and must restore them when first shown.
    void laterRunRestoresTheStoredState() {
        ShowActive();
        W->resize(700, 500);
        W->SetLeft(100);
        W->SetTop(90);
        // Bounds are read only once BoundsSettled reports true, so the saved bounds are the ones
        // the window has actually reached.
        QTRY_VERIFY(W->BoundsSettled());
        W->SetDirWidth(320);
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(14);
        font.setBold(true);
        font.setItalic(true);
        font.setUnderline(true);
        W->FontDialog->SetFont(font);
        // The colour 0x0000FF comes back below as pure red, so in this value red sits in the low
        // byte.
        W->FontDialog->SetColor(0x0000FF);
        W->ApplyFont();
        QTest::mouseClick(W->BtnHints, Qt::LeftButton);
        W->MnuOptToolBarClick();
        QTest::keyClick(W->TxtFindMask, Qt::Key_I, Qt::AltModifier);
        const QRect bounds(W->Left(), W->Top(), W->Width(), W->Height());
        QCOMPARE(W->DirWidth(), 320);
        QVERIFY(!W->ShowHint());
        QVERIFY(W->close());
        // No question means that saving on close hit no error.
        QVERIFY(Dlg.Questions.empty());

        // The second window stands for the next run, with the store file carrying the settings
        // over.
        DeleteWindow();
        NewWindow();
        // Before the first show: the design state.
        QVERIFY(W->ToolBarVisible());
        QVERIFY(W->ShowHint());
        ShowActive();
        QVERIFY(Dlg.Errors.isEmpty());
        // QTRY is used because the restored bounds may be applied after the show returns.
        QTRY_COMPARE(QRect(W->Left(), W->Top(), W->Width(), W->Height()), bounds);
        QCOMPARE(W->DirWidth(), 320);
        QVERIFY(!W->ToolBarVisible());
        QVERIFY(!W->ShowHint());
        QVERIFY(!W->BtnHints->isChecked());
        QVERIFY(W->IgnoreCase());
        // Bold and italic come back; underline does not persist.
        const Look look = Look::Of(W->TxtFindMask);
        // Underline is expected false because it is not stored. The stored colour comes back as
        // red for both palette roles.
        QCOMPARE(look, (Look{QStringLiteral("DejaVu Serif"), 14, true, true, false, false,
                             QColor(Qt::red), QColor(Qt::red)}));
        for (QWidget* w : Seven())
            QCOMPARE(Look::Of(w), look);
        QVERIFY(FormShown);
    }

    // The body stores Name as a DWORD. The Position values before it are 0x64, 0x5a, 0x2bc, 0x1f4
    // and 0x140, that is 100, 90, 700, 500 and 320.
    void wrongTypeIsShownBeforeTheWindowWithTheValuesReadSoFar() {
        WriteStore(QStringLiteral("[KEY\\Position]\r\n"
                                  "\"Left\"=dword:00000064\r\n"
                                  "\"Top\"=dword:0000005a\r\n"
                                  "\"Width\"=dword:000002bc\r\n"
                                  "\"Height\"=dword:000001f4\r\n"
                                  "\"DirWidth\"=dword:00000140\r\n\r\n"
                                  "[KEY\\Font]\r\n"
                                  "\"Name\"=dword:00000001\r\n"
                                  "\"Size\"=dword:00000014\r\n"
                                  "\"Bold\"=\"1\"\r\n\r\n"
                                  "[KEY\\Options]\r\n"
                                  "\"Toolbar\"=\"0\"\r\n"
                                  "\"Hints\"=\"0\"\r\n\r\n"));
        const Look design = Look::Of(W->TxtFindMask);
        bool windowOnScreen = true;
        // OnError runs while the error is shown. It records whether the window is already on
        // screen, which the check below requires it not to be.
        Dlg.OnError = [&] { windowOnScreen = W->windowHandle() && W->windowHandle()->isVisible(); };
        ShowActive();
        // Only Name is reported. Size and Bold, which follow it in the body, are not applied
        // either, so the look stays the design one.
        QCOMPARE(Dlg.Errors, QStringList{QStringLiteral("Invalid data type for 'Name'")});
        QVERIFY(!windowOnScreen);
        // The five position values stand; font and options keep their design values.
        QTRY_COMPARE(QRect(W->Left(), W->Top(), W->Width(), W->Height()), QRect(100, 90, 700, 500));
        QCOMPARE(W->DirWidth(), 320);
        QCOMPARE(Look::Of(W->TxtFindMask), design);
        QCOMPARE(W->FontDialog->Font().family(), QStringLiteral("Arial"));
        // Options keep their design values too, although the store set Toolbar and Hints to 0.
        QVERIFY(W->ToolBarVisible());
        QVERIFY(W->ShowHint());
        QVERIFY(W->BtnHints->isChecked());

        // Closing writes the name as text again, and the next run loads cleanly.
        QVERIFY(W->close());
        DeleteWindow();
        NewWindow();
        ShowActive();
        // The count is still the one error from the first window, because closing rewrote Name as
        // text.
        QCOMPARE(Dlg.Errors.size(), 1);
        QCOMPARE(W->FontDialog->Font().family(), QStringLiteral("Arial"));
        // The position survives that rewrite.
        QTRY_COMPARE(W->Left(), 100);
    }

    // --- options ---------------------------------------------------------------------

    void optionsMenuShowsTheStateWhenItOpens_data() {
        QTest::addColumn<bool>("toolBar");
        QTest::addColumn<bool>("hints");
        QTest::addColumn<bool>("ignoreCase");
        // Bit 0 is the tool bar, bit 1 hints and bit 2 ignore case. For example, i = 5 gives tool
        // bar on, hints off and ignore case on.
        for (int i = 0; i < 8; ++i)
            QTest::addRow("toolbar %d hints %d ignore %d", i & 1, i >> 1 & 1, i >> 2 & 1)
                << bool(i & 1) << bool(i & 2) << bool(i & 4);
    }
    void optionsMenuShowsTheStateWhenItOpens() {
        QFETCH(bool, toolBar);
        QFETCH(bool, hints);
        QFETCH(bool, ignoreCase);
        ShowActive();
        // The marks start opposite to what the state will be.
        W->MnuOptToolBar->setChecked(!toolBar);
        W->MnuOptIgnoreCase->setChecked(!ignoreCase);
        W->MnuOptHints->setChecked(!hints);
        // The Hints item's enabled state also starts opposite to the tool bar state it will
        // follow.
        W->MnuOptHints->setEnabled(!toolBar);
        // The state changes by routes other than the menu.
        if (!hints)
            QTest::mouseClick(W->BtnHints, Qt::LeftButton);
        if (!toolBar)
            W->SetToolBarVisible(false);
        if (ignoreCase)
            QTest::mouseClick(W->ChkIgnoreCase, Qt::LeftButton, {}, QPoint(5, 12));
        QCOMPARE(W->IgnoreCase(), ignoreCase);

        W->TxtFindMask->setFocus();
        // The marks must be set from the current state as the menu opens, overriding the opposite
        // marks set above.
        OpenOptionsMenu();
        QCOMPARE(W->MnuOptToolBar->isChecked(), toolBar);
        QCOMPARE(W->MnuOptIgnoreCase->isChecked(), ignoreCase);
        // Hints is enabled only while the tool bar shows, and it is checked only when the tool bar
        // shows and hints are on.
        QCOMPARE(W->MnuOptHints->isEnabled(), toolBar);
        QCOMPARE(W->MnuOptHints->isChecked(), toolBar && hints);
        QVERIFY(W->MnuOptFont->isEnabled());
        QVERIFY(!W->MnuOptFont->isChecked());
        // The hints setting itself is untouched by a hidden tool bar.
        QCOMPARE(W->ShowHint(), hints);

        // The menu's own keys: I toggles the check box, T the tool bar.
        QTest::keyClick(W->MnuOptions, Qt::Key_I);
        QTRY_COMPARE(W->IgnoreCase(), !ignoreCase);
        // Choosing an item closes the menu, so the menu is opened again before each check.
        OpenOptionsMenu();
        QCOMPARE(W->MnuOptIgnoreCase->isChecked(), !ignoreCase);
        QTest::keyClick(W->MnuOptions, Qt::Key_T);
        QTRY_COMPARE(W->ToolBarVisible(), !toolBar);
        OpenOptionsMenu();
        QCOMPARE(W->MnuOptToolBar->isChecked(), !toolBar);
        QCOMPARE(W->MnuOptHints->isEnabled(), !toolBar);
        QCOMPARE(W->MnuOptHints->isChecked(), !toolBar && hints);
        // Closed so that no popup is left to catch the events of cleanup.
        CloseMenu(W->MnuOptions);
    }

    // BtnHints and the window's hints never disagree, whatever route changed them.
    void hintsButtonFollowsEveryRoute() {
        ShowActive();
        // agree is checked after each change, whichever side made it.
        const auto agree = [this] { return W->BtnHints->isChecked() == W->ShowHint(); };
        QTest::mouseClick(W->BtnHints, Qt::LeftButton);
        QVERIFY(!W->ShowHint());
        QVERIFY(agree());
        // The Hints item through the real menu and its key.
        OpenOptionsMenu();
        QVERIFY(!W->MnuOptHints->isChecked());
        QTest::keyClick(W->MnuOptions, Qt::Key_H);
        QTRY_VERIFY(W->ShowHint());
        QVERIFY(agree());
        OpenOptionsMenu();
        QVERIFY(W->MnuOptHints->isChecked());
        QTest::keyClick(W->MnuOptions, Qt::Key_H);
        QTRY_VERIFY(!W->ShowHint());
        QVERIFY(agree());
        QTest::mouseClick(W->BtnHints, Qt::LeftButton);
        QVERIFY(W->ShowHint());
        QVERIFY(agree());
        // A disabled item cannot act: with the tool bar hidden H does nothing.
        W->SetToolBarVisible(false);
        OpenOptionsMenu();
        QTest::keyClick(W->MnuOptions, Qt::Key_H);
        // Nothing should change, so there is no condition to poll; the short wait lets a wrongly
        // handled key act first.
        QTest::qWait(20);
        QVERIFY(W->ShowHint());
        QVERIFY(agree());
        CloseMenu(W->MnuOptions);
    }

    // --- font -----------------------------------------------------------------------

    void fontDialogSequences_data() {
        // steps is a space-separated script run in the open dialog, and result names the Look the
        // seven widgets must show afterwards. An applied look survives a later Cancel, while
        // Cancel with nothing applied keeps the design look.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("result");
        QTest::newRow("OK") << "first ok"
                            << "first";
        QTest::newRow("Cancel") << "first cancel"
                                << "design";
        QTest::newRow("Apply, Cancel") << "first apply cancel"
                                       << "first";
        QTest::newRow("Apply, change, Cancel") << "first apply second cancel"
                                               << "first";
        QTest::newRow("Apply, change, OK") << "first apply second ok"
                                           << "second";
        QTest::newRow("Apply twice, Cancel") << "first apply second apply cancel"
                                             << "second";
    }
    void fontDialogSequences() {
        QFETCH(QString, steps);
        QFETCH(QString, result);
        ShowActive();
        QString family;
        // Picks the first installed family other than Arial, the design family, so each choice
        // differs from the design font.
        for (const QString& f : QFontDatabase::families())
            if (f != QStringLiteral("Arial") && family.isEmpty())
                family = f;
        QVERIFY(!family.isEmpty());
        // first is Bold Italic at 20 points, underlined, struck out and red. second is Italic at
        // 12 points, struck out and blue.
        const std::map<QString, FontChoice> choices = {
            {"first", {family, 3, 20, true, true, "Red"}},
            {"second", {family, 1, 12, false, true, "Blue"}},
        };
        // design is read from the find field before the dialog changes anything.
        const std::map<QString, Look> looks = {
            {"design", Look::Of(W->TxtFindMask)},
            {"first", {family, 20, true, true, true, true, QColor(Qt::red), QColor(Qt::red)}},
            {"second", {family, 12, false, true, false, true, QColor(Qt::blue), QColor(Qt::blue)}},
        };
        QList<QFont> otherFonts;
        QList<QPalette> otherPalettes;
        // The other widgets' fonts and palettes are saved to prove afterwards that the dialog left
        // them alone.
        for (QWidget* w : NotTheSeven()) {
            otherFonts << w->font();
            otherPalettes << w->palette();
        }

        bool ran = false;
        // singleShot(0) queues the script, so it runs inside the font dialog's modal loop that the
        // BtnFont click below starts. The QPointer turns null if a step deletes the dialog.
        QTimer::singleShot(0, W, [&] {
            QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // lastChoice follows the most recent choice, so each Apply can check that the choice
            // took effect at once.
            QString lastChoice = QStringLiteral("design");
            for (const QString& step : steps.split(QLatin1Char(' '))) {
                if (choices.count(step)) {
                    Choose(dialog, choices.at(step));
                    lastChoice = step;
                } else if (step == QStringLiteral("apply")) {
                    Press(dialog, QDialogButtonBox::Apply);
                    // Applied at once, and the dialog stays open.
                    QVERIFY(dialog && dialog->isVisible());
                    for (QWidget* w : Seven())
                        QCOMPARE(Look::Of(w), looks.at(lastChoice));
                } else {
                    Press(dialog, step == QStringLiteral("ok") ? QDialogButtonBox::Ok
                                                               : QDialogButtonBox::Cancel);
                }
            }
            ran = true;
            // Rejects any dialog still open, so the mouseClick that started it can return.
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
        QTest::mouseClick(W->BtnFont, Qt::LeftButton);
        // The click returns only after the modal dialog has closed, by which time the script must
        // have run.
        QVERIFY(ran);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        for (QWidget* w : Seven())
            QCOMPARE(Look::Of(w), looks.at(result));
        const QList<QWidget*> others = NotTheSeven();
        for (int i = 0; i < others.size(); ++i) {
            QCOMPARE(others[i]->font(), otherFonts[i]);
            QCOMPARE(others[i]->palette().color(QPalette::WindowText),
                     otherPalettes[i].color(QPalette::WindowText));
        }
        // The dialog keeps what was taken: it opens on it the next time.
        QCOMPARE(W->FontDialog->Font().pointSize() > 0 ? W->FontDialog->Font().pointSize()
                                                       : FontPoints(W->FontDialog->Font()),
                 looks.at(result).Points);
    }

    // --- About ----------------------------------------------------------------------

    void aboutFromEveryRoute_data() {
        QTest::addColumn<QString>("route");
        // Ten routes: F1 from eight focused controls, the Help menu's About item and BtnHelp.
        for (const char* r :
             {"F1 in TxtReplaceMask", "F1 in DirectoryListBox", "F1 in DriveComboBox",
              "F1 in FilterComboBox", "F1 in TxtFileMask", "F1 in ChkIgnoreCase", "F1 in AsIs",
              "F1 in BtnRename", "Help > About", "BtnHelp"})
            QTest::newRow(r) << QString::fromLatin1(r);
    }
    void aboutFromEveryRoute() {
        QFETCH(QString, route);
        ShowActive();
        // Maps the text after "F1 in " to the widget to focus. AsIs is the third case item.
        const QMap<QString, QWidget*> focus = {
            {"TxtReplaceMask", W->TxtReplaceMask}, {"DirectoryListBox", W->DirectoryListBox},
            {"DriveComboBox", W->DriveComboBox},   {"FilterComboBox", W->FilterComboBox},
            {"TxtFileMask", W->TxtFileMask},       {"ChkIgnoreCase", W->ChkIgnoreCase},
            {"AsIs", W->GrpToCaseItems[2]},        {"BtnRename", W->BtnRename}};
        // Counting BtnRename clicks shows that F1 with BtnRename focused did not press it.
        QSignalSpy renames(W->BtnRename, &QPushButton::clicked);
        bool shown = false;
        // Runs inside the about box's modal loop. It notes whether the box is the active modal
        // widget, then rejects it so the route's call returns.
        QTimer::singleShot(0, W, [&] {
            shown = QApplication::activeModalWidget() == AboutBox;
            AboutBox->reject();
        });
        if (route.startsWith(QStringLiteral("F1 in "))) {
            // mid(6) drops the six characters of "F1 in ".
            QWidget* w = focus.value(route.mid(6));
            w->setFocus();
            // Focus is checked first, so F1 is known to come from that widget.
            QCOMPARE(QApplication::focusWidget(), w);
            QTest::keyClick(w, Qt::Key_F1);
        } else if (route == QStringLiteral("BtnHelp")) {
            QTest::mouseClick(W->BtnHelp, Qt::LeftButton);
        } else {
            // Alt+H opens the Help menu, and A picks About in it.
            QTest::keyClick(W->TxtFindMask, Qt::Key_H, Qt::AltModifier);
            QTRY_COMPARE(QApplication::activePopupWidget(), W->MnuHelp);
            QTest::keyClick(W->MnuHelp, Qt::Key_A);
        }
        QTRY_VERIFY(shown);
        QVERIFY(!AboutBox->isVisible());
        QCOMPARE(renames.count(), 0);
        QVERIFY(W->isVisible());
    }

    // --- the file list's context menu -------------------------------------------------

    void contextMenuCopyNeedsExactlyOne_data() {
        QTest::addColumn<QList<int>>("rows");
        // Selections of none, one, two and all three rows. Copy must be usable only for exactly
        // one.
        QTest::newRow("none") << QList<int>{};
        QTest::newRow("one") << QList<int>{1};
        QTest::newRow("two") << QList<int>{0, 2};
        QTest::newRow("all") << QList<int>{0, 1, 2};
    }
    void contextMenuCopyNeedsExactlyOne() {
        QFETCH(QList<int>, rows);
        TempDir dir;
        for (const char* n : {"alpha.txt", "beta.txt", "gamma.txt"})
            dir.write(n);
        ShowActive();
        ListDirectory(dir);
        // The first row is taken with a plain click and later rows are added with Ctrl.
        for (int i = 0; i < rows.size(); ++i)
            ClickItem(rows[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        QCOMPARE(W->FileListBox->SelCount(), rows.size());
        QClipboard* clip = QGuiApplication::clipboard();
        // A known text, so a copy that must not happen shows up as the clipboard still reading
        // "before".
        clip->setText(QStringLiteral("before"));
        const bool one = rows.size() == 1;

        // The menu's enabled state is set as it opens, whatever it was before.
        W->PopFileListCopy->setEnabled(!one);
        OpenContextMenu();
        QCOMPARE(W->PopFileListCopy->isEnabled(), one);
        QVERIFY(W->PopFileListSelectAll->isEnabled());
        QVERIFY(W->PopFileListUnselectAll->isEnabled());
        if (one) {
            ClickMenuItem(W->PopFileList, W->PopFileListCopy);
            // The single selected row is row 1, beta.txt. The copy must reach both the system
            // clipboard and ClipBuf.
            QTRY_COMPARE(clip->text(), QStringLiteral("beta.txt"));
            QCOMPARE(W->ClipBuf->text(), QStringLiteral("beta.txt"));
        } else {
            CloseMenu(W->PopFileList);
        }

        // Ctrl+Ins checks the count before it acts, even with Copy left enabled.
        clip->setText(QStringLiteral("before"));
        // Copy is enabled by hand, so only the key handler's own count check can stop the copy.
        W->PopFileListCopy->setEnabled(true);
        W->FileListBox->setFocus();
        QTest::keyClick(W->FileListBox, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(clip->text(), one ? QStringLiteral("beta.txt") : QStringLiteral("before"));
        // Copying leaves the selection as it was.
        QCOMPARE(W->FileListBox->SelCount(), rows.size());
    }

    // A name that is not valid UTF-8 cannot be plain text as it is: the
    // clipboard gets the name as the list shows it. Any other goes exactly.
    void copyGivesTheNameAsShown_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("IMG 001.jpg") << QStringLiteral("IMG 001.jpg");
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9.txt") << QStringLiteral("café.txt");
        // A lone 0xE9 byte is not UTF-8, so it is shown and copied as the four characters \xe9.
        QTest::newRow("latin-1 byte")
            << QByteArray("caf\xe9.txt") << QStringLiteral("caf\\xe9.txt");
        // Valid UTF-8 goes exactly, though the list shows the break as \x0a.
        QTest::newRow("line break")
            << QByteArray("line\nbreak.txt") << QStringLiteral("line\nbreak.txt");
        // One invalid byte makes the whole name take the shown form, so the valid line break is
        // escaped as well.
        QTest::newRow("line break and odd byte")
            << QByteArray("line\n\xe9.txt") << QStringLiteral("line\\x0a\\xe9.txt");
    }
    void copyGivesTheNameAsShown() {
        QFETCH(QByteArray, name);
        QFETCH(QString, text);
        TempDir dir;
        // The raw bytes become the file's name on disk.
        dir.write(name.toStdString());
        ShowActive();
        ListDirectory(dir);
        // With exactly one file listed, row 0 is that file.
        QCOMPARE(W->FileListBox->Count(), 1);
        ClickItem(0);
        W->FileListBox->setFocus();
        QTest::keyClick(W->FileListBox, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(W->ClipBuf->text(), text);
    }

    // Shift+Tab from the find prefix puts the focus mark on the first file
    // with nothing selected; Home there selects it, so Ctrl+Ins copies it.
    void homeOnTheMarkedFirstFileSelectsItForCopy() {
        TempDir dir;
        for (const char* n : {"a.txt", "b.txt"})
            dir.write(n);
        ShowActive();
        ListDirectory(dir);
        W->TxtFindMask->setFocus();
        // Backtab from the find field lands on the file list with the focus mark on row 0 and
        // nothing selected.
        QTest::keyClick(W->TxtFindMask, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), W->FileListBox);
        QCOMPARE(W->FileListBox->ItemIndex(), 0);
        QCOMPARE(W->FileListBox->SelCount(), 0);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // Home selects the marked row, so the copy that follows has exactly one selection.
        QTest::keyClick(W->FileListBox, Qt::Key_Home);
        QTest::keyClick(W->FileListBox, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a.txt"));
        // Selecting a file also writes its name into TxtFileMask.
        QCOMPARE(W->TxtFileMask->text(), QStringLiteral("a.txt"));
    }

    void selectAllAndNoneKeepTheMaskField() {
        TempDir dir;
        for (const char* n : {"a.txt", "b.txt", "c.txt", "d.doc"})
            dir.write(n);
        ShowActive();
        ListDirectory(dir);
        ClickItem(1);
        const QString shown = W->TxtFileMask->text();
        // The clicked row is 1, the second file in the list, b.txt.
        QCOMPARE(shown, QStringLiteral("b.txt")); // the clicked file's name
        W->FileListBox->setFocus();
        // Ctrl+A and Ctrl+U change only the selection, and TxtFileMask keeps the clicked name.
        QTest::keyClick(W->FileListBox, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(W->FileListBox->SelCount(), 4);
        QCOMPARE(W->TxtFileMask->text(), shown);
        QTest::keyClick(W->FileListBox, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(W->FileListBox->SelCount(), 0);
        QCOMPARE(W->TxtFileMask->text(), shown);
        // The same through the menu's items.
        OpenContextMenu();
        ClickMenuItem(W->PopFileList, W->PopFileListSelectAll);
        QTRY_COMPARE(W->FileListBox->SelCount(), 4);
        OpenContextMenu();
        ClickMenuItem(W->PopFileList, W->PopFileListUnselectAll);
        QTRY_COMPARE(W->FileListBox->SelCount(), 0);
        QCOMPARE(W->TxtFileMask->text(), shown);
        // The menu key: the platform turns it into a keyboard context menu
        // event for the focused view itself, not its viewport.
        W->FileListBox->setFocus();
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(10, 10),
                              W->FileListBox->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(W->FileListBox, &key);
        QTRY_COMPARE(QApplication::activePopupWidget(), W->PopFileList);
        CloseMenu(W->PopFileList);
        // Outside the file list Ctrl+U is not the list's.
        W->FileListBox->SelectAll();
        W->TxtReplaceMask->setFocus();
        QTest::keyClick(W->TxtReplaceMask, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(W->FileListBox->SelCount(), 4);
    }

    void selectAllOrNoneThenRenameEveryFile_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Select All") << int(Qt::Key_A);
        QTest::newRow("Unselect All") << int(Qt::Key_U);
    }
    void selectAllOrNoneThenRenameEveryFile() {
        QFETCH(int, key);
        TempDir dir;
        for (const char* n : {"a1", "a2", "a3"})
            dir.write(n);
        ShowActive();
        ListDirectory(dir);
        // One file is selected first. A rename limited to the selection would then rename only a2,
        // yet all three must change.
        ClickItem(1);
        QCOMPARE(W->FileListBox->SelCount(), 1);
        W->FileListBox->setFocus();
        QTest::keyClick(W->FileListBox, Qt::Key(key), Qt::ControlModifier);
        W->TxtFindMask->setText(QStringLiteral("a"));
        W->TxtReplaceMask->setText(QStringLiteral("b"));
        QTest::mouseClick(W->BtnRename, Qt::LeftButton);
        QCOMPARE(dir.names(), (std::vector<std::string>{"b1", "b2", "b3"}));
        QVERIFY(Dlg.Messages.isEmpty());
        // The list is refreshed and holds the three new names.
        QCOMPARE(W->FileListBox->Count(), 3);
    }

    // Undo Last Rename: the batch journalled on disk outlives the window.
    void undoLastRenameAcrossARestart() {
        QTemporaryDir state;
        const QByteArray savedState = qgetenv("XDG_STATE_HOME");
        // The journal goes to a private state folder, set before the window is built. The old
        // value is put back at the end of the test.
        qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
        DeleteWindow();
        NewWindow();
        TempDir dir;
        for (const char* n : {"a1", "a2", "c3"})
            dir.write(n, n);
        ShowActive();
        ListDirectory(dir);
        // The undo state is refreshed, then UndoLookSettled must pass before the Undo item's
        // enabled state is read.
        W->RefreshUndoCommand();
        QVERIFY(test::UndoLookSettled(W));
        QVERIFY(!W->MnuFileUndo->isEnabled());
        W->TxtFindMask->setText(QStringLiteral("a"));
        W->TxtReplaceMask->setText(QStringLiteral("b"));
        QTest::mouseClick(W->BtnRename, Qt::LeftButton);
        // Only the names that start with "a" change, and c3 stays as it is.
        QCOMPARE(dir.names(), (std::vector<std::string>{"b1", "b2", "c3"}));
        QVERIFY(test::UndoLookSettled(W));
        QVERIFY(W->MnuFileUndo->isEnabled());

        // Ctrl+Z stays the prefix field's own undo.
        W->TxtFindMask->setFocus();
        QTest::keyClick(W->TxtFindMask, Qt::Key_X);
        QTest::keyClick(W->TxtFindMask, Qt::Key_Z, Qt::ControlModifier);
        // Typing X and pressing Ctrl+Z leaves "a": the field undid its own typing, and no file was
        // moved.
        QCOMPARE(W->TxtFindMask->text(), QStringLiteral("a"));
        QCOMPARE(dir.names(), (std::vector<std::string>{"b1", "b2", "c3"}));

        // A new window reads the journal from disk, and Undo is enabled again.
        DeleteWindow();
        NewWindow();
        ShowActive();
        ListDirectory(dir);
        QVERIFY(test::UndoLookSettled(W));
        QVERIFY(W->MnuFileUndo->isEnabled());
        // No asks again and changes nothing.
        Dlg.Answers = {mrNo};
        // Ctrl+Alt+Z runs Undo Last Rename from the find field.
        QTest::keyClick(W->TxtFindMask, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(Dlg.Questions.size(), std::size_t(1));
        // The question names the count of renamed files, 2, and their folder.
        QCOMPARE(Dlg.Questions[0].Msg, QStringLiteral("Undo the renaming of 2 files in %1?")
                                           .arg(QString::fromStdString(dir.path())));
        QCOMPARE(dir.names(), (std::vector<std::string>{"b1", "b2", "c3"}));
        Dlg.Answers = {mrYes};
        QTest::keyClick(W->TxtFindMask, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(dir.names(), (std::vector<std::string>{"a1", "a2", "c3"}));
        // a1 holds "a1" again, so the original file came back and no new file was made.
        QCOMPARE(dir.read("a1"), std::string("a1"));
        QCOMPARE(test::ListedNames(W->FileListBox), (QStringList{"a1", "a2", "c3"}));
        QVERIFY(test::UndoLookSettled(W));
        QVERIFY(!W->MnuFileUndo->isEnabled());
        // Undone once: the key does nothing more, not even to the field.
        const QString field = W->TxtFindMask->text();
        QTest::keyClick(W->TxtFindMask, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
        // The count of two means the third key press asked nothing, and the field text is
        // unchanged.
        QCOMPARE(Dlg.Questions.size(), std::size_t(2));
        QCOMPARE(W->TxtFindMask->text(), field);
        QVERIFY(Dlg.Messages.isEmpty());
        qputenv("XDG_STATE_HOME", savedState);
    }

    // What cannot be journalled or undone is said in plain lines.
    void undoJournalTroublesAreSaid() {
        QTemporaryDir state;
        const QByteArray savedState = qgetenv("XDG_STATE_HOME");
        // A file where the state folder should be: the batch cannot be journalled.
        const QString blocker = state.path() + QStringLiteral("/blocker");
        // A plain file sits at the state path, so the journal's folder cannot be created and the
        // question carries "Not a directory".
        QFile(blocker).open(QIODevice::WriteOnly);
        qputenv("XDG_STATE_HOME", blocker.toLocal8Bit());
        DeleteWindow();
        NewWindow();
        TempDir dir;
        dir.write("a1", "a1");
        ShowActive();
        ListDirectory(dir);
        W->TxtFindMask->setText(QStringLiteral("a"));
        W->TxtReplaceMask->setText(QStringLiteral("b"));
        Dlg.Answers = {mrNo};
        QTest::mouseClick(W->BtnRename, Qt::LeftButton);
        // \r joins the two lines of the question. Answering No means no file is renamed.
        QCOMPARE(Dlg.Questions.size(), std::size_t(1));
        QCOMPARE(Dlg.Questions[0].Msg,
                 QStringLiteral("The batch cannot be written to the undo journal (Not a "
                                "directory).\rRename without a way to undo it?"));
        QCOMPARE(dir.names(), (std::vector<std::string>{"a1"}));

        // A damaged last batch is named, not passed over in silence.
        qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
        DeleteWindow();
        NewWindow();
        ShowActive();
        ListDirectory(dir);
        W->TxtFindMask->setText(QStringLiteral("a"));
        W->TxtReplaceMask->setText(QStringLiteral("b"));
        QTest::mouseClick(W->BtnRename, Qt::LeftButton);
        QCOMPARE(dir.names(), (std::vector<std::string>{"b1"}));
        // The batch's journal lies in a folder under the new state path, and there must be exactly
        // one such file.
        const QDir journals(state.path() + QStringLiteral("/tamvolo"));
        const QStringList files = journals.entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QFile journal(journals.filePath(files[0]));
        QVERIFY(journal.open(QIODevice::ReadWrite));
        // Overwriting the first two bytes damages the header while the file stays in place, so
        // Undo stays enabled.
        journal.write("XX");
        journal.close();
        W->RefreshUndoCommand();
        QVERIFY(test::UndoLookSettled(W));
        QVERIFY(W->MnuFileUndo->isEnabled());
        Dlg.Messages.clear();
        QTest::keyClick(W->TxtFindMask, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
        // The trouble is reported as a message rather than a question, and the file keeps its new
        // name.
        QCOMPARE(Dlg.Messages,
                 QStringList{QStringLiteral("The last batch in %1 could not be read: its header "
                                            "is damaged")
                                 .arg(QString::fromStdString(dir.path()))});
        QCOMPARE(dir.names(), (std::vector<std::string>{"b1"}));
        qputenv("XDG_STATE_HOME", savedState);
    }

    void enterRunsRenameAtOnce_data() {
        QTest::addColumn<QString>("focus");
        for (const char* f : {"TxtFindMask", "FileListBox", "DirectoryListBox"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void enterRunsRenameAtOnce() {
        QFETCH(QString, focus);
        TempDir dir;
        dir.write("old1.txt");
        dir.write("old2.txt");
        // A subfolder that the directory list could open if it took Return.
        dir.mkdir("sub");
        ShowActive();
        ListDirectory(dir);
        W->TxtFindMask->setText(QStringLiteral("old"));
        W->TxtReplaceMask->setText(QStringLiteral("new"));
        const QMap<QString, QWidget*> widgets = {{"TxtFindMask", W->TxtFindMask},
                                                 {"FileListBox", W->FileListBox},
                                                 {"DirectoryListBox", W->DirectoryListBox}};
        QWidget* w = widgets.value(focus);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        // No question first, and the directory list did not take the key.
        QVERIFY(Dlg.Questions.empty());
        QCOMPARE(dir.names(), (std::vector<std::string>{"new1.txt", "new2.txt", "sub"}));
        // The file list is still on the same folder, so the directory list did not act on the key.
        QCOMPARE(W->FileListBox->Directory(), dir.path());
        QVERIFY(W->isVisible());
    }

    // A NUL pasted into a prefix would cut every new name short.
    void pastedNulNeverReachesTheNewName() {
        TempDir dir;
        dir.write("IMG_1.jpg");
        dir.write("IMG_2.jpg");
        ShowActive();
        ListDirectory(dir);
        W->TxtFindMask->setText(QStringLiteral("IMG_"));
        W->TxtReplaceMask->clear();
        // The clipboard text has a NUL between "Rome" and "_".
        QApplication::clipboard()->setText(QStringLiteral("Rome") + QChar(u'\0') +
                                           QStringLiteral("_"));
        W->TxtReplaceMask->setFocus();
        QTest::keyClick(W->TxtReplaceMask, Qt::Key_V, Qt::ControlModifier);
        // The pasted NUL is dropped, leaving "Rome_" in the field.
        QCOMPARE(W->TxtReplaceMask->text(), QStringLiteral("Rome_"));
        QTest::mouseClick(W->BtnRename, Qt::LeftButton);
        QVERIFY(Dlg.Questions.empty());
        // Both files are renamed with no question asked.
        QCOMPARE(dir.names(), (std::vector<std::string>{"Rome_1.jpg", "Rome_2.jpg"}));
    }

    // --- dragging a name into the prefix fields ---------------------------------------

    // What the prefix fields answer to drag events, with the source Qt reports.
    void dragEventsOnThePrefixFields() {
        TempDir dir;
        dir.write("one.jpg");
        dir.write("two.jpg");
        ShowActive();
        ListDirectory(dir);
        ClickItem(0);
        // The list's own drag data for the selected row. The test owns it and frees it.
        std::unique_ptr<QMimeData> mime(W->FileListBox->DragMimeData());
        QVERIFY(mime);
        // Offscreen a drag ends at once, so the events carry no source: the
        // same as a drag from another program, which is refused.
        for (QLineEdit* field : {W->TxtFindMask, W->TxtReplaceMask}) {
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
            QApplication::sendEvent(field, &enter);
            QVERIFY(!enter.isAccepted());
        }
        // The handler takes the view and the viewport alike as the list.
        QVERIFY(W->TxtFindMaskDragOver(W->FileListBox));
        QVERIFY(W->TxtFindMaskDragOver(W->FileListBox->viewport()));
        QVERIFY(!W->TxtFindMaskDragOver(W->DirectoryListBox));
        QVERIFY(!W->TxtFindMaskDragOver(W->DirectoryListBox->viewport()));
    }

    // A dropped name that is not valid UTF-8 shows escaped, yet renames by its
    // bytes while the field holds it unchanged.
    void droppedNamesKeepTheirBytes() {
        TempDir dir;
        dir.write("\xe0 faire");
        dir.write("\xe9t\xe9.txt");
        dir.write("x1");
        ShowActive();
        ListDirectory(dir);
        // The list shows each invalid byte as an escape, and x1 as it is.
        QCOMPARE(ListedNames(W->FileListBox),
                 (QStringList{"\\xe0 faire", "\\xe9t\\xe9.txt", "x1"}));
        // Offscreen no drop event gets through (see the drag tests): the handlers direct.
        const auto drop = [this](QLineEdit* field, int row) {
            // Each drop clicks the row, checks the drag-over test, calls the field's drop handler,
            // and clears the selection afterwards.
            ClickItem(row);
            QVERIFY(W->TxtFindMaskDragOver(W->FileListBox));
            if (field == W->TxtFindMask)
                W->TxtFindMaskDragDrop(W->FileListBox);
            else
                W->TxtReplaceMaskDragDrop(W->FileListBox);
            W->FileListBox->UnselectAll();
        };
        // Onto the find prefix.
        drop(W->TxtFindMask, 1);
        // The field shows the escaped form, yet the rename below finds the file by its raw bytes.
        QCOMPARE(W->TxtFindMask->text(), QStringLiteral("\\xe9t\\xe9.txt"));
        W->TxtReplaceMask->setText(QStringLiteral("summer.txt"));
        QTest::mouseClick(W->BtnRename, Qt::LeftButton);
        QVERIFY(Dlg.Messages.isEmpty());
        // The dropped name becomes summer.txt, while x1 and the other odd name stay.
        QCOMPARE(dir.names(), (std::vector<std::string>{"summer.txt", "x1", "\xe0 faire"}));

        // Onto the replace prefix.
        W->TxtFindMask->setText(QStringLiteral("x"));
        // Row 0 is the name beginning with byte 0xE0. With find set to "x", only x1 matches, and
        // it becomes that name followed by 1.
        drop(W->TxtReplaceMask, 0);
        QCOMPARE(W->TxtReplaceMask->text(), QStringLiteral("\\xe0 faire"));
        QTest::mouseClick(W->BtnRename, Qt::LeftButton);
        QVERIFY(Dlg.Messages.isEmpty());
        QCOMPARE(dir.names(),
                 (std::vector<std::string>{"summer.txt", "\xe0 faire", "\xe0 faire1"}));

        // Once edited, the field is text like any other.
        drop(W->TxtFindMask, 0);
        QTest::keyClick(W->TxtFindMask, Qt::Key_End);
        // Deleting the last character makes the field ordinary text, which matches no file.
        QTest::keyClick(W->TxtFindMask, Qt::Key_Backspace);
        W->TxtReplaceMask->setText(QStringLiteral("y"));
        QTest::mouseClick(W->BtnRename, Qt::LeftButton);
        QCOMPARE(Dlg.Messages, QStringList{QStringLiteral("No matching files found")});
    }

    // A real drag started by the mouse on the list; needs a platform whose
    // drags run (xcb), as the offscreen one ends every drag at once.
    void realDragFromTheList_data() {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("target");
        QTest::newRow("one onto find") << QList<int>{1} << "find";
        QTest::newRow("one onto replace") << QList<int>{1} << "replace";
        QTest::newRow("two onto find") << QList<int>{0, 1} << "find";
        QTest::newRow("two onto replace") << QList<int>{0, 1} << "replace";
    }
    void realDragFromTheList() {
        if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
            QSKIP("offscreen drags end before any event is delivered");
        QFETCH(QList<int>, rows);
        QFETCH(QString, target);
        TempDir dir;
        dir.write("one.jpg");
        dir.write("two.jpg");
        // Mapped is enough: every event below goes to a widget directly, and
        // without a window manager nothing promises that the window becomes
        // active or that its frame settles within a wait.
        W->show();
        QVERIFY(QTest::qWaitForWindowExposed(W));
        ListDirectory(dir);
        W->TxtFindMask->setText(QStringLiteral("find"));
        W->TxtReplaceMask->setText(QStringLiteral("replace"));
        for (int i = 0; i < rows.size(); ++i)
            ClickItem(rows[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        QLineEdit* field = target == QStringLiteral("find") ? W->TxtFindMask : W->TxtReplaceMask;
        QLineEdit* other = field == W->TxtFindMask ? W->TxtReplaceMask : W->TxtFindMask;
        // The other field's text is saved to show that a drop touches only its target.
        const QString otherText = other->text();

        // While the drag runs, the events a drop target gets, then Escape ends it.
        bool during = false;
        const QObject* source = nullptr;
        bool enterAccepted = false, moveAccepted = false;
        int selectedDuring = -1;
        // Fired while the drag runs, 100 ms in. The field gets enter and move, plus drop if enter
        // was accepted, then Escape ends the drag.
        QTimer::singleShot(100, W, [&] {
            selectedDuring = W->FileListBox->SelCount();
            const QPoint at(5, 5);
            // A new mime object from the list, deleted once the three events have been sent.
            QMimeData* mime = W->FileListBox->DragMimeData();
            QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, {});
            QApplication::sendEvent(field, &enter);
            source = enter.source();
            enterAccepted = enter.isAccepted();
            QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, {});
            QApplication::sendEvent(field, &move);
            moveAccepted = move.isAccepted();
            if (enterAccepted) {
                QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, {});
                QApplication::sendEvent(field, &drop);
            }
            delete mime;
            during = true;
            QTest::keyClick(W->FileListBox, Qt::Key_Escape);
        });
        // Press on the last selected row, then move 30 pixels down, past the usual drag start
        // distance, so the list starts a drag.
        const QPoint from = ItemCenter(rows.last());
        QTest::mousePress(W->FileListBox->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(W->FileListBox->viewport(), from + QPoint(0, 5));
        QTest::mouseMove(W->FileListBox->viewport(), from + QPoint(0, 30));
        QTRY_VERIFY(during);
        // A drop takes the release; after Escape it is the list's again.
        QTest::mouseRelease(W->FileListBox->viewport(), Qt::LeftButton, {}, from);
        QVERIFY(source == W->FileListBox || source == W->FileListBox->viewport());
        // The press on a selected item started the drag without changing the selection.
        QCOMPARE(selectedDuring, rows.size());
        const bool one = rows.size() == 1;
        // Only a single dragged name is accepted. With two rows, enter and move are both refused.
        QCOMPARE(enterAccepted, one);
        QCOMPARE(moveAccepted, one);
        // With one row the field takes the current item's text; otherwise it keeps the text set
        // above.
        QCOMPARE(field->text(),
                 one ? W->FileListBox->ItemText(W->FileListBox->ItemIndex()) : target);
        QCOMPARE(other->text(), otherText);
    }
};

// QTEST_MAIN creates the application and runs each private slot, with init before and cleanup
// after every test and every data row.
QTEST_MAIN(TestCommands)
#include "test_commands.moc"
