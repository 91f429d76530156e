#pragma once

#include "KeyTable.h"
#include "RenameRule.h"
#include "SettingsWindow.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QAction;
class QCheckBox;
class QDragMoveEvent;
class QDropEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QRadioButton;
class QToolButton;
class QPushButton;

namespace tamvolo {

class TDirectoryListBox;
class TDockLayout;
class TDriveComboBox;
class TFileListBox;
class TFilterComboBox;
class TFolderReadAhead;
class TFontDialog;
class TRenameController;
class TSplitter;
struct TPreviewMarks;

// The preview's summary line: how many of the listed files the next Rename
// renames, and how many of its renames would fail.
QString PreviewSummaryText(const TPreviewMarks& preview, int listed);

// The program's working window: tool bar, directory pane, splitter, file
// pane, and the lower panel with the prefixes, the case choice and the
// Rename and Close buttons.
class TMainWindow : public QMainWindow, public TSettingsWindow {
    Q_OBJECT
public:
    // startRead: the folder the window opens in, read ahead (see TDirectoryListBox).
    explicit TMainWindow(QWidget* parent = nullptr, TFolderReadAhead* startRead = nullptr);
    ~TMainWindow() override;

    // Components. The window owns every one of them.
    QFrame* ToolBar;
    TFontDialog* FontDialog;
    QMenuBar* MainMenu;
    QMenu* MnuFile;
    QAction* MnuFileUndo;
    QAction* MnuFileExit;
    QMenu* MnuOptions;
    QAction* MnuOptToolBar;
    QAction* MnuOptHints;
    QAction* MnuOptFont;
    QMenu* MnuHelp;
    QAction* MnuHelpAbout;
    QToolButton* BtnExit;
    QToolButton* BtnHints;
    QToolButton* BtnFont;
    QToolButton* BtnHelp;
    QAction* MnuOptIgnoreCase;
    QAction* MnuOptPreview; // checked while the list shows the new names
    QMenu* PopFileList;
    QAction* PopFileListCopy;
    QAction* PopFileListSelectAll;
    QAction* PopFileListUnselectAll;
    QAction* N1;
    QFrame* PnlDialog;
    QLabel* LblFindMask;
    QLineEdit* TxtFindMask;
    QLabel* LblReplaceMask;
    QLineEdit* TxtReplaceMask;
    QGroupBox* GrpToCase;
    QRadioButton* GrpToCaseItems[3]; // "To &Lower", "To &Upper", "&As is"
    QCheckBox* ChkIgnoreCase;
    QPushButton* BtnRename;
    QPushButton* BtnClose;
    QLabel* LblDirPath;
    QLabel* LblPreview; // what the next Rename will do, in one line
    // Under the file list: what the preview tells of the focused file (its
    // new name, or why its rename would fail), for the keyboard and screen
    // readers; shown with the preview.
    QLabel* LblFileStatus;
    QLineEdit* ClipBuf;
    QGroupBox* GrpDir;
    TDirectoryListBox* DirectoryListBox;
    QFrame* PnlDrive;
    TDriveComboBox* DriveComboBox;
    QLabel* LblDrive;
    TSplitter* Splitter;
    QGroupBox* GrpFile;
    QFrame* PnlFileMask;
    QFrame* PnlFileFilter;
    QLineEdit* TxtFileMask;
    TFilterComboBox* FilterComboBox;
    TFileListBox* FileListBox;

    // Event handlers.
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void MnuFileUndoClick();
    void MnuFileExitClick();
    void MnuOptionsClick();
    void MnuOptToolBarClick();
    void MnuOptHintsClick();
    void MnuOptFontClick();
    void MnuHelpAboutClick();
    // key is the typed character; set to 0 when it is used up here.
    void TxtFileMaskKeyPress(QChar& key);
    void BtnRenameClick();
    void MnuOptIgnoreCaseClick();
    void MnuOptPreviewClick();
    // Shows what the next Rename would do, or nothing when the preview is
    // off or the batch would change nothing.
    void UpdatePreview();
    void UpdateFileStatus();
    void PopFileListCopyClick();
    void PopFileListSelectAllClick();
    void PopFileListUnselectAllClick();
    void PopFileListPopup();
    bool TxtFindMaskDragOver(const QObject* source);
    void TxtFindMaskDragDrop(const QObject* source);
    void TxtReplaceMaskDragDrop(const QObject* source);
    void SplitterMoved();
    void FormResize();
    void FontDialogApply();

    // The size-limits query: the smallest outer size, then the pane rules.
    void FormMinMaxInfo();

    void ArrangePanes();
    void ApplyFont() override;
    void SyncHintButton() override;

    // The prefix test with the Ignore Case option of the window.
    bool PrefixMatches(const std::string& name, const std::string& prefix) const;
    void RenameFiles();
    // Enables Undo Last Rename when the journal holds an undoable batch for
    // the folder shown.
    void RefreshUndoCommand();
    // True while a batch or an undo runs: the window takes no other command.
    bool Busy() const;
    // The rule the fields give: the prefixes (a dropped name's own bytes),
    // the case choice and Ignore Case.
    void FillRule(TRenameInputs& inputs) const;

    // The batch, its journal, undo and the preview, run with what the
    // window's controls say.
    TRenameController* Renaming;
    // The keys the window serves itself: only keys that no action carries.
    const TKeyTable& WindowKeys() const { return Keys; }
    // The case choice: 0 lower, 1 upper, 2 as is.
    int CaseIndex() const;

    // Settings: bounds are the outer (frame) geometry.
    int Left() const override;
    int Top() const override;
    int Width() const override;
    int Height() const override;
    void SetLeft(int value) override;
    void SetTop(int value) override;
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    int DirWidth() const override;
    void SetDirWidth(int value) override;
    TFontDialog& UserFontDialog() override;
    bool ToolBarVisible() const override;
    void SetToolBarVisible(bool visible) override;
    bool ShowHint() const override;
    void SetShowHint(bool show) override;
    bool IgnoreCase() const override;
    void SetIgnoreCase(bool checked) override;
    bool PreviewNewNames() const override;
    void SetPreviewNewNames(bool checked) override;

    // False while outer bounds wait for the window manager to report the frame.
    bool BoundsSettled() const { return !WantedOuter; }

    static constexpr int MinOuterWidth = 565;
    static constexpr int MinOuterHeight = 420;
    static constexpr int MinPaneWidth = 275;
    // The file list keeps room for this many rows of its font, whatever the
    // font: the window's least height grows with it.
    static constexpr int MinListRows = 3;
    // The least outer size: the design's, or taller where the chosen font
    // needs it (never taller than the tallest screen holds).
    QSize MinOuterSize() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // A file name dropped on a prefix field: the text shown and its bytes.
    struct TDroppedName {
        QString Text;
        std::string Bytes;
    };
    void DropFileName(QLineEdit* field, TDroppedName& dropped);
    std::string PrefixBytes(const QLineEdit* field, const TDroppedName& dropped) const;

    TFolderReadAhead* StartRead; // for the folder pane, as it is made
    void CreateComponents();
    void ConnectFileStatus();
    void CreateFontDialog();
    void CreateMenus();
    void CreateFileListMenu();
    void CreateToolBar(QWidget* client);
    void CreateLowerPanel(QWidget* client);
    void CreateCaseChoice();
    void CreateDialogButtons();
    void CreateDirectoryPane(QWidget* client);
    void CreateSplitter(QWidget* client);
    void CreateFilePane(QWidget* client);
    void SetDesignFonts();
    void LinkBrowserControls();
    void SetTabOrder();
    void FitFieldHeights();
    void FitPreviewLines();
    // The status line at its tallest: three lines of its font.
    int MaxPreviewLinesHeight() const;
    void NameControlsForScreenReaders();
    // The dark strokes of the buttons' pictures drawn in the palette's
    // button text colour, so that they read on any background.
    void InkIcons();

    void BindKeys();
    void PressDefaultButton();
    // Routes a key of the window's own table; false when it is not one.
    bool RouteKey(const QKeyEvent& key, bool perform);
    bool RouteCaseChoiceTab(const QKeyEvent& key, bool perform);
    bool IsDisabledCommandKey(const QKeyEvent& key) const;
    // True when the event is used up here.
    bool FilterKey(QObject* watched, QKeyEvent& key);
    bool FileMaskCarriageReturn(const QKeyEvent& key);
    bool FilterDragOver(const QObject* watched, QDragMoveEvent& drag);
    bool FilterDrop(const QObject* watched, QDropEvent& drop);
    bool InThisWindow(const QObject* object) const;
    QMargins FrameMargins() const;
    // The wanted outer bounds made safe for the screens; the frame itself
    // once nothing is waiting.
    QRect FittedOuter() const;
    // The outer height at which the file list holds MinListRows rows, with
    // every other part at the height its font gives it.
    int OuterHeightForListRows() const;
    int FileRowHeight() const;
    // After a change of font or of the tool bar: the window at least as tall
    // as its parts need, its bottom kept on the screen.
    void GrowToLeastHeight();
    QRect RequestedOuter() const;
    void SetOuterBounds(const QRect& outer);
    void ApplyOuterBounds();
    void CheckFrameMargins();
    void WatchFrameUntilSettled();
    void ReassertGeometry();
    void WindowExposed();
    void BoundsInPlace();

    TDockLayout* ClientDock = nullptr;
    // The file pane's caption and frame, around its docked parts.
    static constexpr QMargins GrpFileInset{2, 18, 2, 2};
    bool HintsShown = true;
    bool FirstShowDone = false;
    // Set at the first exposure: from then on the frame is watched.
    bool FrameWatchStarted = false;
    QPointer<QTimer> FrameWatch;
    // A size event came while the bounds were on their way; the layout
    // rules run once they are in place.
    bool LayoutDeferred = false;
    // The outer geometry asked for while the frame's size is not yet known.
    std::optional<QRect> WantedOuter;
    QMargins KnownMargins;
    // The frame of the window in its normal state, neither maximised nor full screen.
    QMargins NormalMargins;
    TKeyTable Keys;
    TDroppedName DroppedFind;
    TDroppedName DroppedReplace;
    // Each button with a picture and the picture as made, before its ink
    // takes the palette's colour.
    std::vector<std::pair<QAbstractButton*, QIcon>> ButtonPictures;
};

// The one main window.
extern TMainWindow* MainWindow;

} // namespace tamvolo
