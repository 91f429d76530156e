// The main window under real key and mouse events (offscreen, or under X
// for the bounds round trip).

#include "Dialogs.h"
#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "FileListBox.h"
#include "FilterComboBox.h"
#include "FontDialog.h"
#include "PaneSplitter.h"
#include "QtRowTrace.h"
#include "Tamvolo0.h"
#include "Tamvolo1.h"
#include "Tamvolo2.h"
#include "TempDir.h"
#include "WindowTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <unistd.h>

using namespace tamvolo;
using tamvolo::test::ListedNames;
using tamvolo::test::TempDir;

// Each private slot is a test function that QtTest runs in declaration order: initTestCase once,
// then init and cleanup around every test, so each test starts with a freshly opened window and
// fails if that window cannot be closed afterwards. Test functions that have a matching _data slot
// run once per row added there. The helpers above the slots wrap fixture calls in QVERIFY.
class TestMainWindow : public QObject, test::TWindowFixture {
    Q_OBJECT

    void ShowActive() { QVERIFY(test::ShowActive(W)); }
    // QVERIFY inside a helper records the failure and returns from the helper only; the calling
    // test goes on with its next line.
    void ListDirectory(const TempDir& dir) { QVERIFY(test::ListDirectory(W, dir)); }

    // A store holding the given lines of the "Position" section.
    void WritePosition(const QString& lines) {
        // The section header takes the form of a registry key path: the program's path as given by
        // IniFileNameFor, with each '/' turned into '\\', under HKEY_CURRENT_USER. For example,
        // "/a/b" becomes "HKEY_CURRENT_USER\\a\\b". replace() changes key in place, and the
        // assignment keeps that result.
        QString key = IniFileNameFor(QCoreApplication::applicationFilePath());
        key =
            QStringLiteral("HKEY_CURRENT_USER") + key.replace(QLatin1Char('/'), QLatin1Char('\\'));
        // The text follows the .reg layout: a header line, a blank line, the "[key\\Position]"
        // section, the caller's value lines, and a closing blank line. All line ends are CRLF.
        const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[") + key +
                             QStringLiteral("\\Position]\r\n") + lines + QStringLiteral("\r\n\r\n");
        // QFile::open does not create folders, so the tamvolo folder under the config location
        // must exist before the store is written.
        QDir().mkpath(Config->path() + QStringLiteral("/tamvolo"));
        QFile store(Config->path() + QStringLiteral("/tamvolo/registry.reg"));
        QVERIFY(store.open(QIODevice::WriteOnly));
        // The file starts with the UTF-16 little-endian byte order mark and is followed by the
        // text's 16-bit units. The byte count is size() * 2 because QString::size counts 16-bit
        // units, not characters.
        QByteArray bytes("\xff\xfe", 2);
        bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        // Comparing against the full byte count catches a short write, which would otherwise leave
        // a truncated store for the window to read.
        QCOMPARE(store.write(bytes), bytes.size());
    }

private slots:
    // Records the working folder before any test runs;
    // currentDirectoryStaysInViewAboveTheScrollBar changes it with chdir.
    void initTestCase() { QVERIFY(RememberWorkingFolder()); }
    void init() { OpenTestWindow(); }
    void cleanup() { QVERIFY(CloseTestWindow()); }

    // Checks the state the window has straight after construction. The size is checked before the
    // window is ever shown, and the rest is checked once the window is active.
    void designStateAndLinks() {
        QCOMPARE(MainWindow, W);
        QCOMPARE(W->Width(), 565);
        QCOMPARE(W->Height(), 420);
        ShowActive();
        QCOMPARE(W->windowTitle(), QStringLiteral("Tamvolo"));
        // Centred on the primary screen at the design outer size.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // QTRY_ because placement can arrive after show returns. The comparison is against
        // frameGeometry, so 565 x 420 is the outer size. On a 1920 x 1080 screen the expected top
        // left is ((1920 - 565) / 2, (1080 - 420) / 2) = (677, 330).
        QTRY_COMPARE(W->frameGeometry(),
                     QRect((screen.width() - 565) / 2, (screen.height() - 420) / 2, 565, 420));
        QCOMPARE(W->FilterComboBox->count(), 5);
        QCOMPARE(W->FilterComboBox->itemText(1), QStringLiteral("Text files(*.txt)"));
        QCOMPARE(W->TxtFileMask->text(), QStringLiteral("*.*"));
        QVERIFY(W->TxtFileMask->isReadOnly());
        // Index 2 is GrpToCaseItems[2], the item that the accelerator rows call AsIs.
        QCOMPARE(W->CaseIndex(), 2);
        QVERIFY(!W->ChkIgnoreCase->isChecked());
        QVERIFY(W->BtnHints->isChecked());
        QVERIFY(W->ShowHint());
        QVERIFY(W->ClipBuf->isHidden());
        // Only the four tool bar buttons have hints.
        for (QWidget* w : W->findChildren<QWidget*>()) {
            const bool toolButton = qobject_cast<QToolButton*>(w) && w->parent() == W->ToolBar;
            QCOMPARE(!w->toolTip().isEmpty(), toolButton);
        }
        QCOMPARE(W->BtnExit->toolTip(), QStringLiteral("Exit"));
        QCOMPARE(W->BtnHints->toolTip(), QStringLiteral("Hints"));
        QCOMPARE(W->BtnFont->toolTip(), QStringLiteral("Font"));
        QCOMPARE(W->BtnHelp->toolTip(), QStringLiteral("About"));
        // Left to right: exit, hints, font, about.
        QVERIFY(W->BtnExit->x() < W->BtnHints->x());
        QVERIFY(W->BtnHints->x() < W->BtnFont->x());
        QVERIFY(W->BtnFont->x() < W->BtnHelp->x());
        // The radio group fills its columns top to bottom.
        QCOMPARE(W->GrpToCaseItems[0]->x(), W->GrpToCaseItems[1]->x());
        QVERIFY(W->GrpToCaseItems[0]->y() < W->GrpToCaseItems[1]->y());
        QVERIFY(W->GrpToCaseItems[2]->x() > W->GrpToCaseItems[0]->x());
        QCOMPARE(W->GrpToCaseItems[2]->y(), W->GrpToCaseItems[0]->y());
    }

    // The tool bar is 23 high at the top and PnlDialog is 133 high at the bottom. Both panes fill
    // what is left between them: client height minus 156. For a client 580 high, the panes start
    // at y 23 and are 424 high. The 3-pixel splitter sits right after GrpDir, and GrpFile runs
    // from there to the right edge.
    void dockingFollowsTheWindow() {
        ShowActive();
        W->resize(800, 600);
        const QWidget* client = W->centralWidget();
        QCOMPARE(W->ToolBar->geometry(), QRect(0, 0, client->width(), 23));
        QCOMPARE(W->PnlDialog->geometry(), QRect(0, client->height() - 133, client->width(), 133));
        QCOMPARE(W->GrpDir->geometry(), QRect(0, 23, W->GrpDir->width(), client->height() - 156));
        QCOMPARE(W->Splitter->geometry(), QRect(W->GrpDir->width(), 23, 3, client->height() - 156));
        QCOMPARE(W->GrpFile->geometry().left(), W->GrpDir->width() + 3);
        QCOMPARE(W->GrpFile->geometry().right(), client->width() - 1);
        // Hiding the tool bar gives its height to the panes and no width changes.
        const int dirWidth = W->DirWidth();
        const int paneHeight = W->GrpDir->height();
        // Toggling the tool bar off moves the panes to y 0 and gives them its 23 pixels. The
        // second toggle restores the earlier height.
        W->MnuOptToolBarClick();
        QVERIFY(!W->ToolBarVisible());
        QCOMPARE(W->GrpDir->y(), 0);
        QCOMPARE(W->GrpDir->height(), paneHeight + 23);
        QCOMPARE(W->GrpFile->height(), paneHeight + 23);
        QCOMPARE(W->DirWidth(), dirWidth);
        W->MnuOptToolBarClick();
        QCOMPARE(W->GrpDir->height(), paneHeight);
    }

    // Width() is compared with 565 while width() is the client width. Their difference is taken as
    // the frame, so resizing the client to 700 must give an outer width of 700 plus that frame.
    void cannotBeSizedBelowTheMinimum() {
        ShowActive();
        W->resize(300, 200);
        QTRY_COMPARE(W->Width(), 565);
        QTRY_COMPARE(W->Height(), 420);
        const int frameWidth = W->Width() - W->width();
        W->resize(700, 500);
        QTRY_COMPARE(W->Width(), 700 + frameWidth);
    }

    // Before the first show, neither a resize nor direct calls to FormResize and FormMinMaxInfo
    // may apply the pane rules: the stored width of 100 survives and FormShown stays false.
    void noWidthChangesBeforeTheFirstShow() {
        W->SetDirWidth(100);
        W->resize(900, 500);
        W->FormResize();
        W->FormMinMaxInfo();
        QCOMPARE(W->DirWidth(), 100);
        QVERIFY(!FormShown);
    }

    void paneRulesOnResize() {
        ShowActive();
        QVERIFY(FormShown);
        // A pane narrower than 275 (as settings may restore it) widens at the next resize.
        W->SetDirWidth(100);
        W->resize(1000, 500);
        QCOMPARE(W->DirWidth(), 275);

        W->SetDirWidth(400);
        W->resize(1000, 500);
        QCOMPARE(W->DirWidth(), 400);
        // Narrowing to the minimum outer width: 565 - 3 - 275. The file pane
        // is narrower than 275 by the frame, as the rule takes the outer width.
        const int frameWidth = W->Width() - W->width();
        // The client is sized so that the outer width is exactly 565. The rule then gives the
        // directory pane 565 - 3 - 275 = 287. The file pane gets the client width minus 287 minus
        // 3, which is (565 - frameWidth) - 290 = 275 - frameWidth.
        W->resize(565 - frameWidth, 500);
        QCOMPARE(W->Width(), 565);
        QCOMPARE(W->DirWidth(), 287);
        QCOMPARE(W->GrpFile->width(), 275 - frameWidth);

        // The widths fitted to their parents, the path label included.
        W->resize(900, 500);
        // The fitted insets are 16 for the path label, 12 for the controls in their small panels,
        // and 4 for the directory list inside GrpDir.
        QCOMPARE(W->LblDirPath->width(), W->PnlDialog->width() - 16);
        QCOMPARE(W->DriveComboBox->width(), W->PnlDrive->width() - 12);
        QCOMPARE(W->TxtFileMask->width(), W->PnlFileMask->width() - 12);
        QCOMPARE(W->FilterComboBox->width(), W->PnlFileFilter->width() - 12);
        QCOMPARE(W->DirectoryListBox->width(), W->GrpDir->width() - 4);
    }

    // The label text is recomputed when the width changes. At 565 it is shorter than the full
    // path, and at 1200 it is the whole path. The message on failure prints both texts.
    void pathLabelFollowsTheWidth() {
        TempDir dir;
        const std::string deep = dir.path() + "/a-rather-long-directory-name-number-one" +
                                 "/and-another-fairly-long-directory-name-below-it";
        QVERIFY(QDir().mkpath(QString::fromStdString(deep)));
        ShowActive();
        W->DirectoryListBox->SetDirectory(deep);
        W->resize(565, 500);
        const QString narrow = W->LblDirPath->text();
        W->resize(1200, 500);
        const QString wide = W->LblDirPath->text();
        QCOMPARE(W->LblDirPath->width(), W->PnlDialog->width() - 16);
        QVERIFY2(wide.size() > narrow.size(), qPrintable(narrow + " / " + wide));
        QCOMPARE(wide, QString::fromStdString(deep));
    }

    void splitterDrag() {
        ShowActive();
        W->resize(900, 500);
        W->SetDirWidth(400);
        // The spy counts Moved emissions, so a click, a drag and each release can be told apart.
        QSignalSpy moved(W->Splitter, &TSplitter::Moved);
        // A point inside the 3-pixel-wide splitter.
        const QPoint grip(1, 20);

        // A click without moving changes nothing.
        QTest::mousePress(W->Splitter, Qt::LeftButton, {}, grip);
        QTest::mouseRelease(W->Splitter, Qt::LeftButton, {}, grip);
        QCOMPARE(moved.count(), 0);
        QCOMPARE(W->DirWidth(), 400);

        // The pane keeps its width during the drag and takes the new one on release.
        QTest::mousePress(W->Splitter, Qt::LeftButton, {}, grip);
        // During a drag the splitter reports Dragging while DirWidth keeps 400. The new width is
        // taken only on release, so 400 - 60 gives 340 and exactly one Moved.
        QTest::mouseMove(W->Splitter, grip + QPoint(-60, 0));
        QVERIFY(W->Splitter->Dragging());
        QCOMPARE(W->DirWidth(), 400);
        QTest::mouseRelease(W->Splitter, Qt::LeftButton, {}, grip + QPoint(-60, 0));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(W->DirWidth(), 340);

        // Far left collapses the pane during the drag; the pane rule restores 275.
        QTest::mousePress(W->Splitter, Qt::LeftButton, {}, grip);
        // Splitter-local x of -Splitter->x() + 20 is 20 pixels from the client's left edge. That
        // is below the splitter's 30-pixel minimum, so the pane collapses during the drag, and the
        // window's pane rule then raises it to 275.
        QTest::mouseMove(W->Splitter, QPoint(-W->Splitter->x() + 20, 20));
        QTest::mouseRelease(W->Splitter, Qt::LeftButton, {}, QPoint(-W->Splitter->x() + 20, 20));
        QCOMPARE(moved.count(), 2);
        QCOMPARE(W->DirWidth(), 275);

        // Far right: what remains right of the splitter keeps 275.
        QTest::mousePress(W->Splitter, Qt::LeftButton, {}, grip);
        // This x is the client's right edge in splitter coordinates. The width left over for the
        // file pane is held at 275, measured against the outer Width(): with an outer width of
        // 900, DirWidth becomes 900 - 3 - 275 = 622.
        const QPoint farRight(W->centralWidget()->width() - W->Splitter->x(), 20);
        QTest::mouseMove(W->Splitter, farRight);
        QTest::mouseRelease(W->Splitter, Qt::LeftButton, {}, farRight);
        QCOMPARE(moved.count(), 3);
        QCOMPARE(W->DirWidth(), W->Width() - 3 - 275);
    }

    // The splitter is tested alone on a 500-wide host with the left widget at 200 wide. Dragging
    // by dx gives a left width of 200 + dx, so -169 gives 31. At -170 the width would be 30, and
    // the pane collapses to 0. On the right, the host minus the 3-pixel splitter leaves 497, and
    // keeping 30 for the other side caps the left width at 467, whatever the dx beyond +267.
    void splitterLimitsDuringTheDrag() {
        // Without the window's rules: 30-pixel minimums and the collapse.
        QWidget host;
        host.resize(500, 100);
        QWidget left(&host);
        left.setGeometry(0, 0, 200, 100);
        TSplitter splitter(&host);
        splitter.setGeometry(200, 0, 3, 100);
        splitter.SetControl(&left);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        struct Case {
            const char* name;
            int dx;
            int width;
        } cases[] = {
            {.name = "one pixel above the least width", .dx = -169, .width = 31},
            {.name = "at the least width: collapsed", .dx = -170, .width = 0},
            {.name = "below the least width: collapsed", .dx = -190, .width = 0},
            {.name = "the other side down to its least", .dx = +267, .width = 467},
            {.name = "past the other side's least: held", .dx = +280, .width = 467},
        };
        for (const Case& c : cases) {
            const tamvolo::test::TRowTrace row(QString::fromLatin1(c.name));
            // Each case starts again from a left width of 200, so the dx values in the table are
            // all measured from the same place.
            left.resize(200, 100);
            QTest::mousePress(&splitter, Qt::LeftButton, {}, QPoint(1, 10));
            QTest::mouseMove(&splitter, QPoint(1 + c.dx, 10));
            QTest::mouseRelease(&splitter, Qt::LeftButton, {}, QPoint(1 + c.dx, 10));
            QCOMPARE(left.width(), c.width);
        }
    }

    // ApplyFont must touch exactly seven controls, in both font and text colour. Every widget in
    // others, and the window itself, must keep the font it had before, compared item by item.
    void applyFontChangesExactlyTheSevenControls() {
        QList<QWidget*> seven = {W->DirectoryListBox, W->DriveComboBox,  W->TxtFileMask,
                                 W->FileListBox,      W->FilterComboBox, W->TxtFindMask,
                                 W->TxtReplaceMask};
        QList<QWidget*> others = {W->LblFindMask,   W->LblReplaceMask,
                                  W->LblDirPath,    W->LblDrive,
                                  W->GrpToCase,     W->GrpToCaseItems[0],
                                  W->ChkIgnoreCase, W->BtnRename,
                                  W->BtnClose,      W->GrpDir,
                                  W->GrpFile,       W->ToolBar,
                                  W->MainMenu,      W};
        QList<QFont> before;
        for (QWidget* w : others)
            before << w->font();
        // The design font is the font dialog's from the start.
        QCOMPARE(W->TxtFindMask->font().family(), QStringLiteral("Arial"));
        QCOMPARE(W->TxtFindMask->font().pixelSize(), 13);
        // The design fonts differ by control: Arial at 13 px in the fields, 10 px on the buttons,
        // and MS Sans Serif on the labels. A change that gave every control one font would fail
        // here.
        QCOMPARE(W->BtnRename->font().pixelSize(), 10);
        QCOMPARE(W->LblFindMask->font().family(), QStringLiteral("MS Sans Serif"));

        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPixelSize(17);
        chosen.setBold(true);
        chosen.setUnderline(true);
        chosen.setStrikeOut(true);
        W->FontDialog->SetFont(chosen);
        // As the check for Qt::red below shows, red is carried in the lowest byte of this colour
        // value.
        W->FontDialog->SetColor(0x0000FF); // red
        W->ApplyFont();
        for (QWidget* w : seven) {
            QCOMPARE(w->font(), chosen);
            QCOMPARE(w->palette().color(QPalette::Text), QColor(Qt::red));
        }
        for (int i = 0; i < others.size(); ++i)
            QCOMPARE(others[i]->font(), before[i]);
        // The label's WindowText colour must not have turned red, so the colour change is confined
        // to the seven controls as well.
        QVERIFY(W->LblFindMask->palette().color(QPalette::WindowText) != QColor(Qt::red));

        // The Apply button of the font dialog applies at once.
        chosen.setPixelSize(19);
        W->FontDialog->SetFont(chosen);
        // Emitting Applied directly stands for pressing the dialog's Apply button. The new 19 px
        // size must reach the fields without a call to ApplyFont.
        emit W->FontDialog->Applied();
        QCOMPARE(W->TxtReplaceMask->font().pixelSize(), 19);
    }

    // A deep path at the design size: the highlighted current directory, the
    // last row, stays in view once the horizontal scroll bar has come under
    // the bottom rows.
    void currentDirectoryStaysInViewAboveTheScrollBar() {
        // Twelve nested folders, each with a long name, make the path deep and wide enough to need
        // a horizontal scroll bar at the design size. The mkdir results are not checked, but the
        // chdir below is.
        TempDir dir;
        std::string deep = dir.path();
        for (int i = 1; i <= 12; ++i) {
            deep += "/a_longer_folder_name_" + std::to_string(i);
            ::mkdir(deep.c_str(), 0755);
        }
        // The program started in it.
        QVERIFY(::chdir(deep.c_str()) == 0);
        // The window is rebuilt after the chdir so that it starts in the deep folder, just as the
        // program would.
        DeleteWindow();
        NewWindow();
        ShowActive();
        TDirectoryListBox* list = W->DirectoryListBox;
        // The wait ends once the horizontal scroll bar is visible. processEvents then lets any
        // scrolling that this layout change queued take effect before the row is measured.
        QTRY_VERIFY(list->horizontalScrollBar()->isVisible());
        QCoreApplication::processEvents();
        const QModelIndex current = list->currentIndex();
        QCOMPARE(current.row(), list->model()->rowCount() - 1);
        const QRect row = list->visualRect(current);
        // The current row, the last one, must lie wholly inside the viewport. On failure the
        // message prints the row's span and the viewport height.
        QVERIFY2(row.top() >= 0 && row.bottom() <= list->viewport()->rect().bottom(),
                 qPrintable(QStringLiteral("row %1-%2, viewport height %3")
                                .arg(row.top())
                                .arg(row.bottom())
                                .arg(list->viewport()->height())));
    }

    void tabOrder() {
        ShowActive();
        // Focus starts on the find field. The eleven Tab presses that follow go once round the
        // whole cycle and end back on the find field.
        QCOMPARE(QApplication::focusWidget(), W->TxtFindMask);
        // The case group is entered at its checked item, which is item 2 after construction.
        const QList<QWidget*> expected = {
            W->TxtReplaceMask, W->GrpToCaseItems[2], W->ChkIgnoreCase, W->BtnRename,
            W->BtnClose,       W->DirectoryListBox,  W->DriveComboBox, W->TxtFileMask,
            W->FilterComboBox, W->FileListBox,       W->TxtFindMask};
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Backwards, with another case chosen: the group is entered at its chosen item.
        W->GrpToCaseItems[0]->setChecked(true);
        QList<QWidget*> backwards = {W->TxtFindMask, W->TxtReplaceMask, W->GrpToCaseItems[0],
                                     W->ChkIgnoreCase};
        W->ChkIgnoreCase->setFocus();
        // The loop starts at size - 2 = 2, because focus already sits on the last entry. Backtab
        // then lands on GrpToCaseItems[0], the newly checked item, then TxtReplaceMask, then
        // TxtFindMask.
        for (int i = int(backwards.size()) - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), backwards[i]);
        }
    }

    // Each row pairs an Alt key with the name of the widget it must focus. The names are mapped to
    // widgets inside the test, because the widgets do not exist until init has run.
    void accelerators_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("target");
        QTest::newRow("Alt+F find prefix") << int(Qt::Key_F) << "TxtFindMask";
        QTest::newRow("Alt+R replace prefix") << int(Qt::Key_R) << "TxtReplaceMask";
        QTest::newRow("Alt+I ignore case") << int(Qt::Key_I) << "ChkIgnoreCase";
        QTest::newRow("Alt+L to lower") << int(Qt::Key_L) << "Lower";
        QTest::newRow("Alt+U to upper") << int(Qt::Key_U) << "Upper";
        QTest::newRow("Alt+A as is") << int(Qt::Key_A) << "AsIs";
        QTest::newRow("Alt+P directory list") << int(Qt::Key_P) << "DirectoryListBox";
        QTest::newRow("Alt+D drive box") << int(Qt::Key_D) << "DriveComboBox";
    }
    void accelerators() {
        QFETCH(int, key);
        QFETCH(QString, target);
        ShowActive();
        const QMap<QString, QWidget*> targets = {
            {"TxtFindMask", W->TxtFindMask},           {"TxtReplaceMask", W->TxtReplaceMask},
            {"ChkIgnoreCase", W->ChkIgnoreCase},       {"Lower", W->GrpToCaseItems[0]},
            {"Upper", W->GrpToCaseItems[1]},           {"AsIs", W->GrpToCaseItems[2]},
            {"DirectoryListBox", W->DirectoryListBox}, {"DriveComboBox", W->DriveComboBox}};
        // Start elsewhere, with Upper chosen so that each choice shows.
        W->GrpToCaseItems[1]->setChecked(key == Qt::Key_U ? false : true);
        if (key == Qt::Key_U)
            W->GrpToCaseItems[0]->setChecked(true);
        // Starting on the file list puts the accelerator outside its target. The checks then show
        // that focus moved, that no menu opened, and that Rename was not clicked.
        W->FileListBox->setFocus();
        QSignalSpy renames(W->BtnRename, &QPushButton::clicked);
        QTest::keyClick(W->FileListBox, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), targets.value(target));
        QCOMPARE(QApplication::activePopupWidget(), nullptr); // no menu opened
        QCOMPARE(renames.count(), 0);
        QCOMPARE(W->ChkIgnoreCase->isChecked(), key == Qt::Key_I);
        if (auto* radio = qobject_cast<QRadioButton*>(targets.value(target)))
            QVERIFY(radio->isChecked());
        QVERIFY(W->isVisible());
    }

    void altITogglesTwice() {
        ShowActive();
        QTest::keyClick(W->TxtFindMask, Qt::Key_I, Qt::AltModifier);
        QVERIFY(W->ChkIgnoreCase->isChecked());
        QTest::keyClick(W->ChkIgnoreCase, Qt::Key_I, Qt::AltModifier);
        QVERIFY(!W->ChkIgnoreCase->isChecked());
    }

    void menuKeys() {
        ShowActive();
        // The check box is set before the menu opens, so a checked Ignore Case item shows that
        // opening the menu copied the state in.
        W->ChkIgnoreCase->setChecked(true);
        QTest::keyClick(W->TxtFindMask, Qt::Key_O, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), W->MnuOptions);
        // Opening the menu refreshed its check marks.
        QVERIFY(W->MnuOptIgnoreCase->isChecked());
        QVERIFY(W->MnuOptToolBar->isChecked());
        QVERIFY(W->MnuOptHints->isChecked());
        // The popup is hidden directly, and the next key waits until no popup remains open.
        W->MnuOptions->hide();
        QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);

        QTest::keyClick(W->TxtFindMask, Qt::Key_H, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), W->MnuHelp);
        W->MnuHelp->hide();
        QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);

        // Alt+X exits through the close question.
        QTest::keyClick(W->TxtFindMask, Qt::Key_X, Qt::AltModifier);
        QTRY_VERIFY(!W->isVisible());
    }

    // A command's key is bound once, on its action, so that the key a menu
    // shows is the key that runs that command: the window's own table holds
    // none of them.
    void eachCommandKeyIsBoundOnceOnItsAction() {
        // Every QAction under the window is visited, and each of its key sequences is counted. The
        // first key combination of each sequence must not also be bound in the window's own key
        // table.
        int keys = 0;
        for (const QAction* action : W->findChildren<QAction*>()) {
            for (const QKeySequence& shortcut : action->shortcuts()) {
                ++keys;
                QVERIFY2(!W->WindowKeys().Binds(shortcut[0]),
                         qPrintable(shortcut.toString() + QStringLiteral(" ") + action->text()));
            }
        }
        // Undo, Exit, About and the file list's Copy, Select All, Unselect All.
        QCOMPARE(keys, 6);
        // The file list's commands act only there.
        for (QAction* action : W->PopFileList->actions()) {
            // Separators carry no command and are skipped.
            if (action->isSeparator())
                continue;
            QVERIFY(W->FileListBox->actions().contains(action));
            // Each command in the popup must also be an action of the file list itself, with a
            // WidgetShortcut context, so that its key fires only while the list has focus.
            QCOMPARE(action->shortcutContext(), Qt::WidgetShortcut);
        }
    }

    void f1ShowsTheAboutBoxAnywhere() {
        ShowActive();
        // The casts give the initializer list a single element type, which the range-for needs in
        // order to deduce it.
        for (QWidget* focus :
             {static_cast<QWidget*>(W->TxtFindMask), static_cast<QWidget*>(W->FileListBox),
              static_cast<QWidget*>(W->BtnClose)}) {
            // Keys reach only the active window; the offscreen platform
            // leaves none active once the About box has closed.
            W->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(W));
            focus->setFocus();
            bool shown = false;
            // F1 opens the About box as a modal dialog, and keyClick does not return until it
            // closes. The timer fires inside that modal loop, records whether the box is visible,
            // and rejects it so that the test can continue.
            QTimer::singleShot(50, W, [&] {
                shown = AboutBox->isVisible();
                AboutBox->reject();
            });
            QTest::keyClick(focus, Qt::Key_F1);
            // The message names the class of the focused widget whose F1 failed.
            QVERIFY2(shown, focus->metaObject()->className());
            QVERIFY(!AboutBox->isVisible());
            QVERIFY(W->isVisible());
        }
    }

    void enterClicksRename_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        // One row for each kind of focus widget with Return, plus one row for keypad Enter.
        for (const char* name :
             {"TxtFindMask", "TxtReplaceMask", "TxtFileMask", "DirectoryListBox", "FileListBox",
              "ChkIgnoreCase", "AsIs", "BtnRename", "FilterComboBox", "DriveComboBox"})
            QTest::newRow(name) << QString::fromLatin1(name) << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << "TxtFindMask" << int(Qt::Key_Enter);
    }
    void enterClicksRename() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        ShowActive();
        const QMap<QString, QWidget*> widgets = {
            {"TxtFindMask", W->TxtFindMask},       {"TxtReplaceMask", W->TxtReplaceMask},
            {"TxtFileMask", W->TxtFileMask},       {"DirectoryListBox", W->DirectoryListBox},
            {"FileListBox", W->FileListBox},       {"ChkIgnoreCase", W->ChkIgnoreCase},
            {"AsIs", W->GrpToCaseItems[2]},        {"BtnRename", W->BtnRename},
            {"FilterComboBox", W->FilterComboBox}, {"DriveComboBox", W->DriveComboBox}};
        QWidget* w = widgets.value(focus);
        w->setFocus();
        const QString dirBefore = QString::fromStdString(W->DirectoryListBox->Directory());
        QSignalSpy renames(W->BtnRename, &QPushButton::clicked);
        // Keypad Enter is sent with KeypadModifier, as a real keypad key would carry it. Return is
        // sent with no modifier.
        QTest::keyClick(w, Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // Exactly one click means the key fired Rename once and was not also handled twice along
        // the way.
        QCOMPARE(renames.count(), 1);
        // The key was used up: the directory list did not open its entry.
        QCOMPARE(QString::fromStdString(W->DirectoryListBox->Directory()), dirBefore);
        QVERIFY(W->isVisible());
    }

    void enterWithModifiersEscapeAndOpenLists() {
        ShowActive();
        QSignalSpy renames(W->BtnRename, &QPushButton::clicked);

        // Modified Enter and Escape do not click the default button.
        for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
            QTest::keyClick(W->TxtFindMask, Qt::Key_Return, m);
        QTest::keyClick(W->TxtFindMask, Qt::Key_Escape);
        QCOMPARE(renames.count(), 0);
        QVERIFY(W->isVisible());

        // In a dropped-down list Enter only closes the list.
        W->FilterComboBox->setFocus();
        W->FilterComboBox->showPopup();
        QTRY_VERIFY(W->FilterComboBox->view()->isVisible());
        // Return goes to the popup's view, so it closes the dropped-down list without reaching the
        // default button.
        QTest::keyClick(W->FilterComboBox->view(), Qt::Key_Return);
        QTRY_VERIFY(!W->FilterComboBox->view()->isVisible());
        QCOMPARE(renames.count(), 0);

        // On the Close button Enter closes the window.
        W->BtnClose->setFocus();
        // With focus on BtnClose, Return presses that button instead of Rename, and the window
        // hides.
        QTest::keyClick(W->BtnClose, Qt::Key_Return);
        QCOMPARE(renames.count(), 0);
        QTRY_VERIFY(!W->isVisible());
    }

    void shiftEnterInTheMaskField() {
        TempDir dir;
        dir.write("a.txt");
        dir.write("b.doc");
        ShowActive();
        ListDirectory(dir);
        W->TxtFileMask->setFocus();
        W->TxtFileMask->setText(QStringLiteral("*.txt"));
        // Shift+Return in the mask field applies the typed mask to the file list. Of a.txt and
        // b.doc, only a.txt remains listed, and no error is recorded.
        QTest::keyClick(W->TxtFileMask, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(W->FileListBox->Mask(), QStringLiteral("*.txt"));
        QCOMPARE(ListedNames(W->FileListBox), QStringList{QStringLiteral("a.txt")});
        QVERIFY(Dlg.Errors.isEmpty());

        // A name that does not exist is reported, not thrown out of the event loop.
        W->TxtFileMask->setText(QString::fromStdString(dir.path()) +
                                QStringLiteral("/missing/dir/x.txt"));
        // Ctrl+M with a path under a folder that does not exist must add exactly one entry to
        // Dlg.Errors and leave the window open.
        QTest::keyClick(W->TxtFileMask, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(Dlg.Errors.size(), 1);
        QVERIFY(W->isVisible());
    }

    void renameBatchOverADirectory() {
        TempDir dir;
        for (const char* n : {"IMG_001.JPG", "IMG_002.JPG", "notes.txt"})
            dir.write(n);
        ShowActive();
        ListDirectory(dir);
        QCOMPARE(W->FileListBox->Count(), 3);

        // A prefix nothing has: told so, nothing renamed.
        QTest::keyClicks(W->TxtFindMask, QStringLiteral("img_"));
        QTest::mouseClick(W->BtnRename, Qt::LeftButton);
        QCOMPARE(Dlg.Messages, QStringList{QStringLiteral("No matching files found")});

        // With Ignore Case the same prefix matches; the case choice covers the whole name.
        QTest::keyClick(W->TxtFindMask, Qt::Key_I, Qt::AltModifier);
        QTest::keyClick(W->TxtFindMask, Qt::Key_U, Qt::AltModifier);
        W->TxtReplaceMask->setText(QStringLiteral("Rome_"));
        QTest::mouseClick(W->BtnRename, Qt::LeftButton);
        // The count stays at 1: a successful batch adds no message.
        QCOMPARE(Dlg.Messages.size(), 1);
        QStringList listed = ListedNames(W->FileListBox);
        listed.sort();
        QCOMPARE(listed, (QStringList{"ROME_001.JPG", "ROME_002.JPG", "notes.txt"}));
        QVERIFY(QFile::exists(QString::fromStdString(dir / "ROME_001.JPG")));

        // A selection limits the batch; a failure asks, and All stops the questions.
        dir.write("x1");
        dir.write("x2");
        dir.write("x3");
        dir.write("y1");
        dir.write("y2");
        W->FileListBox->RereadFileList();
        W->TxtFindMask->setText(QStringLiteral("x"));
        W->TxtReplaceMask->setText(QStringLiteral("y"));
        // Alt+A chooses As Is. Return in the find field clicks Rename. x1 to y1 fails because y1
        // exists, and the question is answered with All. x2 to y2 then fails without a second
        // question, and x3 to y3 succeeds.
        QTest::keyClick(W->TxtFindMask, Qt::Key_A, Qt::AltModifier);
        Dlg.Answers = {mrAll};
        QTest::keyClick(W->TxtFindMask, Qt::Key_Return);
        QCOMPARE(Dlg.Questions.size(), size_t(1));
        QCOMPARE(Dlg.Questions[0].Type, TMsgDlgType::mtError);
        QCOMPARE(Dlg.Questions[0].Buttons, TMsgDlgButtons(mbYes | mbNo | mbAll));
        // The question puts its parts on separate lines with '\r': the full source path, the
        // target name, the system text for EEXIST, and "Proceed?".
        QCOMPARE(Dlg.Questions[0].Msg,
                 QStringLiteral("Cannot rename \r") + QString::fromStdString(dir / "x1") +
                     QStringLiteral("\rto y1\r") + QString::fromLocal8Bit(std::strerror(EEXIST)) +
                     QStringLiteral("\rProceed?"));
        QVERIFY(QFile::exists(QString::fromStdString(dir / "y3")));
        QVERIFY(QFile::exists(QString::fromStdString(dir / "x1")));
        QVERIFY(QFile::exists(QString::fromStdString(dir / "x2")));

        // Only the selected files take part.
        W->FileListBox->RereadFileList();
        // With only x1 selected, the batch skips the other x file, so x1 becomes z1 while x2
        // stays.
        const int x1 = int(ListedNames(W->FileListBox).indexOf("x1"));
        QVERIFY(x1 >= 0);
        W->FileListBox->SetSelected(x1, true);
        W->TxtReplaceMask->setText(QStringLiteral("z"));
        QTest::mouseClick(W->BtnRename, Qt::LeftButton);
        QVERIFY(QFile::exists(QString::fromStdString(dir / "z1")));
        QVERIFY(QFile::exists(QString::fromStdString(dir / "x2")));

        // An empty list.
        TempDir empty;
        // An empty folder leaves nothing to rename, and that gets its own message. Clearing the
        // messages first makes it the only one.
        ListDirectory(empty);
        Dlg.Messages.clear();
        QTest::mouseClick(W->BtnRename, Qt::LeftButton);
        QCOMPARE(Dlg.Messages, QStringList{QStringLiteral("There are no files to rename")});
    }

    void hintsOnAndOff() {
        ShowActive();
        // The help event is sent straight to the Exit button, the way a hover would send it.
        // Hiding any tool tip first keeps one that is already showing from counting.
        const auto hintShown = [this] {
            QToolTip::hideText();
            QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), W->BtnExit->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(W->BtnExit, &help);
            return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Exit");
        };
        QVERIFY(hintShown());
        // A click on the Hints button turns hints off and unchecks the button. The tool tip then
        // no longer appears.
        QTest::mouseClick(W->BtnHints, Qt::LeftButton);
        QVERIFY(!W->ShowHint());
        QVERIFY(!W->BtnHints->isChecked());
        QVERIFY(!hintShown());
        // Back on through the menu command; the button follows.
        W->MnuOptHintsClick();
        QVERIFY(W->ShowHint());
        QVERIFY(W->BtnHints->isChecked());
        QVERIFY(hintShown());
        QTest::mouseClick(W->BtnHints, Qt::LeftButton);
        QTest::mouseClick(W->BtnHints, Qt::LeftButton);
        // Two further clicks return to the start, and the button's checked state must still match
        // ShowHint.
        QCOMPARE(W->BtnHints->isChecked(), W->ShowHint());
        QVERIFY(W->ShowHint());
        QToolTip::hideText();
    }

    void optionsMenuFollowsTheState() {
        ShowActive();
        // With the tool bar hidden, MnuOptionsClick refreshes the menu. The Hints item is then
        // disabled and unchecked, while ShowHint itself stays true.
        W->SetToolBarVisible(false);
        W->MnuOptionsClick();
        QVERIFY(!W->MnuOptToolBar->isChecked());
        QVERIFY(!W->MnuOptHints->isEnabled());
        QVERIFY(!W->MnuOptHints->isChecked());
        QVERIFY(W->ShowHint());
        // Triggering the item shows the tool bar again. The next refresh re-enables Hints and
        // restores its check mark.
        W->MnuOptToolBar->trigger();
        W->MnuOptionsClick();
        QVERIFY(W->ToolBarVisible());
        QVERIFY(W->MnuOptToolBar->isChecked());
        QVERIFY(W->MnuOptHints->isEnabled());
        QVERIFY(W->MnuOptHints->isChecked());
        // The Ignore Case item and the check box follow each other in both directions. Each change
        // is read back after another MnuOptionsClick.
        W->MnuOptIgnoreCase->trigger();
        QVERIFY(W->ChkIgnoreCase->isChecked());
        W->MnuOptionsClick();
        QVERIFY(W->MnuOptIgnoreCase->isChecked());
        W->ChkIgnoreCase->setChecked(false);
        W->MnuOptionsClick();
        QVERIFY(!W->MnuOptIgnoreCase->isChecked());
    }

    void contextMenuCommands() {
        TempDir dir;
        for (const char* n : {"alpha.txt", "beta.txt", "gamma.txt"})
            dir.write(n);
        ShowActive();
        ListDirectory(dir);
        QCOMPARE(W->FileListBox->Count(), 3);
        W->FileListBox->setFocus();
        QClipboard* clip = QGuiApplication::clipboard();
        // The clipboard is seeded with a known value, so that any copy that should not happen
        // shows up as a change.
        clip->setText(QStringLiteral("before"));

        // Nothing selected: Copy disabled and Ctrl+Ins does nothing.
        W->PopFileListPopup();
        QVERIFY(!W->PopFileListCopy->isEnabled());
        QTest::keyClick(W->FileListBox, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(clip->text(), QStringLiteral("before"));

        // Ctrl+A selects every file, Ctrl+U none; the mask field keeps its text.
        const QString mask = W->TxtFileMask->text();
        QTest::keyClick(W->FileListBox, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(W->FileListBox->SelCount(), 3);
        // With all three files selected, Ctrl+Ins also leaves the clipboard as it was; only the
        // single selection below changes it.
        QTest::keyClick(W->FileListBox, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(clip->text(), QStringLiteral("before"));
        QTest::keyClick(W->FileListBox, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(W->FileListBox->SelCount(), 0);
        // Ctrl+U clears the list's selection and leaves the mask field's text unchanged.
        QCOMPARE(W->TxtFileMask->text(), mask);

        // One file clicked: copied, name only.
        const QRect second = W->FileListBox->visualRect(W->FileListBox->model()->index(1, 0));
        QTest::mouseClick(W->FileListBox->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(W->FileListBox->SelCount(), 1);
        QTest::keyClick(W->FileListBox, Qt::Key_Insert, Qt::ControlModifier);
        // The file name alone, without its folder, goes both to the system clipboard and to
        // ClipBuf.
        QCOMPARE(clip->text(), QStringLiteral("beta.txt"));
        QCOMPARE(W->ClipBuf->text(), QStringLiteral("beta.txt"));

        // Elsewhere the keys are the field's own: Ctrl+A selects the field's text.
        W->TxtFindMask->setText(QStringLiteral("abc"));
        W->TxtFindMask->setFocus();
        // With focus in the find field, Ctrl+A is the field's own select-all, and the list's
        // single selection stays as it was.
        QTest::keyClick(W->TxtFindMask, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(W->TxtFindMask->selectedText(), QStringLiteral("abc"));
        QCOMPARE(W->FileListBox->SelCount(), 1);
    }

    void dropsOfAFileName() {
        TempDir dir;
        dir.write("one.jpg");
        dir.write("two.jpg");
        ShowActive();
        ListDirectory(dir);
        W->TxtFindMask->setText(QStringLiteral("old"));
        W->TxtReplaceMask->setText(QStringLiteral("keep"));
        W->FileListBox->SetSelected(0, true);
        W->FileListBox->SetSelected(1, true);
        // A drag over the find field is accepted only from the file list with exactly one file
        // selected. Two selected files, another source, or no source are all refused.
        QVERIFY(!W->TxtFindMaskDragOver(W->FileListBox));
        W->FileListBox->SetSelected(1, false);
        QVERIFY(W->TxtFindMaskDragOver(W->FileListBox));
        QVERIFY(!W->TxtFindMaskDragOver(W->TxtReplaceMask));
        QVERIFY(!W->TxtFindMaskDragOver(nullptr));

        // A drop from elsewhere (no source in this program) is refused.
        QMimeData mime;
        mime.setText(QStringLiteral("outside"));
        // A drag-enter that carries only text, with no source in this program, must end
        // unaccepted.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(W->TxtFindMask, &enter);
        QVERIFY(!enter.isAccepted());

        W->FileListBox->setCurrentIndex(W->FileListBox->model()->index(0, 0));
        // The drop copies the current item's text into the find field. The replace field keeps its
        // text until it gets its own drop, which then copies the same name.
        W->TxtFindMaskDragDrop(W->FileListBox);
        QCOMPARE(W->TxtFindMask->text(), W->FileListBox->ItemText(W->FileListBox->ItemIndex()));
        QCOMPARE(W->TxtReplaceMask->text(), QStringLiteral("keep"));
        W->TxtReplaceMaskDragDrop(W->FileListBox);
        QCOMPARE(W->TxtReplaceMask->text(), W->TxtFindMask->text());
    }

    // A stored value of the wrong type: the failure is shown, the window
    // comes up, and the layout rules act all the same.
    void failedLoadIsShownAndTheLayoutStillActs() {
        // Left is stored as hex bytes rather than a dword, which the load rejects with the error
        // message checked below.
        WritePosition(QStringLiteral("\"Left\"=hex:01,02"));
        W->SetDirWidth(100);
        W->show();
        QCOMPARE(Dlg.Errors, QStringList{QStringLiteral("Invalid data type for 'Left'")});
        QVERIFY(FormShown);
        // The window still counts as shown, and DirWidth is still the 100 set earlier. The resize
        // to 900 then applies the 275 minimum, so the failure stopped neither step.
        QCOMPARE(W->DirWidth(), 100);
        ShowActive();
        W->resize(900, 500);
        QCOMPARE(W->DirWidth(), 275);
    }

    // Stored bounds that no screen can hold, or that leave the title bar out
    // of reach, are brought back; ordinary ones, partly off-screen ones
    // included, come back exactly.
    void storedBoundsFitTheScreen_data() {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("asStored");
        // 0x7fffffff is the largest signed 32-bit value, for both sizes. The second row adds a
        // load error after the huge width, with Height stored as hex bytes.
        QTest::newRow("huge size") << QStringLiteral("\"Width\"=dword:7fffffff\r\n"
                                                     "\"Height\"=dword:7fffffff")
                                   << false;
        QTest::newRow("huge size, then a load error")
            << QStringLiteral("\"Width\"=dword:7fffffff\r\n\"Height\"=hex:01") << false;
        // 0x80000000 is the lowest signed 32-bit value. 0xffffff00 read as signed is -256, which
        // puts the title bar above the screen. 0x1388 is 5000, far past the right and bottom.
        QTest::newRow("far out at the lowest numbers")
            << QStringLiteral("\"Left\"=dword:80000000\r\n\"Top\"=dword:80000000") << false;
        QTest::newRow("title bar above the screen")
            << QStringLiteral("\"Left\"=dword:ffffff00\r\n\"Top\"=dword:ffffff00") << false;
        QTest::newRow("far below and right")
            << QStringLiteral("\"Left\"=dword:00001388\r\n\"Top\"=dword:00001388") << false;
        // In hex, 0x1f4, 0x190, 0x258 and 0x1c2 are 500, 400, 600 and 450. This frame lies partly
        // off a typical screen and must come back as exactly QRect(500, 400, 600, 450).
        QTest::newRow("partly off the right and bottom")
            << QStringLiteral("\"Left\"=dword:000001f4\r\n\"Top\"=dword:00000190\r\n"
                              "\"Width\"=dword:00000258\r\n\"Height\"=dword:000001c2")
            << true;
    }
    void storedBoundsFitTheScreen() {
        QFETCH(QString, lines);
        QFETCH(bool, asStored);
        WritePosition(lines);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        W->show();
        // Checked before the window is painted: a window of the stored size
        // would take gigabytes to draw.
        QVERIFY2(W->Width() <= area.width() && W->Height() <= area.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(W->Width()).arg(W->Height())));
        QVERIFY(W->width() <= area.width() && W->height() <= area.height());
        ShowActive();
        const QRect frame = W->frameGeometry();
        QVERIFY(frame.width() <= area.width() && frame.height() <= area.height());
        // The title strip is the part of the frame above the client area, or at least 20 pixels
        // high. All of its height, and at least 100 pixels of its width, must lie on the screen's
        // available area.
        const QRect title(frame.x(), frame.y(), frame.width(),
                          std::max(W->geometry().y() - frame.y(), 20));
        const QRect reachable = title.intersected(area);
        QVERIFY2(reachable.height() == title.height() && reachable.width() >= 100,
                 qPrintable(QStringLiteral("frame at %1,%2").arg(frame.x()).arg(frame.y())));
        if (asStored)
            QCOMPARE(frame, QRect(500, 400, 600, 450));
        // What was brought back is what is stored at the next close.
        QCOMPARE(QRect(W->Left(), W->Top(), W->Width(), W->Height()), frame);
    }

    // Fields take the height their font needs and the panels make room, so
    // large fonts clip nothing; the design font keeps the design layout.
    void fieldsTakeTheHeightTheirFontNeeds() {
        // These are the design geometries at the design font. The find field is 24 high at y 48 in
        // PnlDialog, and the label and replace field below it follow without overlapping.
        QCOMPARE(W->TxtFindMask->geometry(), QRect(8, 48, 220, 24));
        QCOMPARE(W->LblReplaceMask->geometry(), QRect(8, 74, 220, 18));
        QCOMPARE(W->TxtReplaceMask->geometry(), QRect(8, 91, 220, 24));
        QCOMPARE(W->DriveComboBox->height(), 22);
        QCOMPARE(W->TxtFileMask->height(), 24);
        QCOMPARE(W->FilterComboBox->height(), 24);
        QCOMPARE(W->PnlDialog->height(), 133);
        QCOMPARE(W->PnlDrive->height(), 55);
        QCOMPARE(W->PnlFileMask->height(), 41);
        QCOMPARE(W->PnlFileFilter->height(), 41);

        // The room around the text at the design font.
        QFont designFont(QStringLiteral("Arial"));
        designFont.setPixelSize(13);
        // designRoom is the space the design font leaves in a 24-pixel field: 24 minus the height
        // of 13 px Arial.
        const int designRoom = 24 - QFontMetrics(designFont).height();
        // Each larger size is set on a copy of the dialog's font and applied. The fields must grow
        // to keep at least the design room around their text.
        for (int points : {14, 20, 28}) {
            QFont font = W->FontDialog->Font();
            font.setPointSize(points);
            W->FontDialog->SetFont(font);
            W->ApplyFont();
            const std::pair<QWidget*, int> fields[] = {{W->TxtFindMask, 0},
                                                       {W->TxtReplaceMask, 0},
                                                       {W->TxtFileMask, 0},
                                                       {W->DriveComboBox, -2},
                                                       {W->FilterComboBox, 0}};
            for (const auto& [field, designLess] : fields) {
                const int room = field->height() - field->fontMetrics().height();
                QVERIFY2(room >= designRoom + designLess,
                         qPrintable(QStringLiteral("%1 pt: %2 is %3 high for text %4 high")
                                        .arg(points)
                                        .arg(field->metaObject()->className())
                                        .arg(field->height())
                                        .arg(field->fontMetrics().height())));
                // Its panel is tall enough to hold it.
                QVERIFY2(field->y() >= 0 &&
                             field->geometry().bottom() < field->parentWidget()->height(),
                         field->metaObject()->className());
            }
            // At every size the find field ends above the replace label, and that label ends at or
            // above the replace field.
            QVERIFY(W->TxtFindMask->geometry().bottom() < W->LblReplaceMask->y());
            QVERIFY(W->LblReplaceMask->geometry().bottom() <= W->TxtReplaceMask->y());
        }
    }

    // Under a window manager the stored bounds take a moment to arrive; a
    // size the window reports meanwhile (here the design size, as a late
    // configure event carries it) is not one the user ever has, and the pane
    // rules leave the stored pane width alone.
    void aSizeBeforeTheStoredBoundsArriveLeavesThePaneAlone() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("the bounds arrive at once without a window manager");
        // In hex, 0x320, 0x258 and 0x177 are 800, 600 and 375.
        WritePosition(QStringLiteral("\"Width\"=dword:00000320\r\n\"Height\"=dword:00000258\r\n"
                                     "\"DirWidth\"=dword:00000177"));
        W->show();
        QVERIFY(FormShown);
        QVERIFY(!W->BoundsSettled());
        // 557 x 380 is a size reported before the stored bounds have settled. Pane rules applied
        // here could change DirWidth, so it must stay at the stored 375.
        W->resize(557, 380);
        QCOMPARE(W->DirWidth(), 375);
        QVERIFY(QTest::qWaitForWindowExposed(W));
        // The bounds may take up to ten seconds to settle. Afterwards the frame is the stored 800
        // x 600 and the pane is still 375.
        QTRY_VERIFY_WITH_TIMEOUT(W->BoundsSettled(), 10000);
        QCOMPARE(W->frameGeometry().size(), QSize(800, 600));
        QCOMPARE(W->DirWidth(), 375);
    }

    void closeQuestionDecides() {
        ShowActive();
        // close() goes through the close question, and the window is hidden afterwards.
        W->close();
        QVERIFY(!W->isVisible());
    }

    // Bounds given as the outer geometry come back unchanged, also after a
    // restart: the window does not creep by its frame. Meaningful under a
    // real window manager; the smoke test runs it there.
    void boundsRoundTrip() {
        ShowActive();
        W->SetLeft(100);
        W->SetTop(80);
        W->SetWidth(640);
        W->SetHeight(480);
        // SetLeft, SetTop, SetWidth and SetHeight take the outer bounds, and the frame must match
        // them exactly. The getters must read the same values back.
        QTRY_COMPARE(W->frameGeometry(), QRect(100, 80, 640, 480));
        QCOMPARE(QRect(W->Left(), W->Top(), W->Width(), W->Height()), QRect(100, 80, 640, 480));

        // The next run: bounds applied while the window is still unmapped.
        const QRect saved(W->Left(), W->Top(), W->Width(), W->Height());
        // Deleting the window and creating a new one stands for the next run. FormShown is reset
        // so that the new window goes through its first show again, and cleanup then closes this
        // new window.
        delete W;
        FormShown = false;
        W = new TMainWindow;
        W->show();
        // The saved bounds are applied right after show, while the window is still unmapped. Once
        // the bounds settle, the frame must equal them, with no drift by the width of the frame.
        W->SetLeft(saved.left());
        W->SetTop(saved.top());
        W->SetWidth(saved.width());
        W->SetHeight(saved.height());
        QVERIFY(QTest::qWaitForWindowExposed(W));
        QTRY_VERIFY_WITH_TIMEOUT(W->BoundsSettled(), 10000);
        QTRY_COMPARE(W->frameGeometry(), saved);
        QCOMPARE(QRect(W->Left(), W->Top(), W->Width(), W->Height()), saved);
    }
};

// QTEST_MAIN supplies a main function that creates the QApplication and runs the test slots. The
// generated .moc file is included because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
