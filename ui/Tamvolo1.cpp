#include "Tamvolo1.h"

#include "Colors.h"
#include "Dialogs.h"
#include "DirectoryListBox.h"
#include "DockLayout.h"
#include "DriveComboBox.h"
#include "Exception.h"
#include "FileListBox.h"
#include "FilterComboBox.h"
#include "FontDialog.h"
#include "NulFreeValidator.h"
#include "PaneSplitter.h"
#include "RenameController.h"
#include "Settings.h"
#include "Tamvolo0.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSessionManager>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

// Resources of a static library must be registered by name from outside any namespace.
static void InitTamvoloResources() {
    Q_INIT_RESOURCE(tamvolo);
}

namespace tamvolo {

TMainWindow* MainWindow = nullptr;

namespace {

// Captions and masks in pairs, "caption|mask|caption|mask...". The Images
// caption keeps its historical comma; its mask separates every pattern with
// ';', the only separator masks know, so JPEG files are listed.
QString FilterText() {
    return TMainWindow::tr(
        "All files (*.*)|*.*|Text files(*.txt)|*.txt|Documents (*.doc)|*.doc|Program files "
        "(*.exe;*.com;*.bat)|*.exe;*.com;*.bat|Images (*.bmp;*.ico;*.gif,*.jpg)|*.bmp;*.ico;*.gif;"
        "*.jpg");
}

QFont DesignFont(int pixelSize) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(pixelSize);
    return f;
}

QFrame* Panel(QWidget* parent, QFrame::Shape shape = QFrame::NoFrame) {
    auto* p = new QFrame(parent);
    p->setFrameShape(shape);
    if (shape != QFrame::NoFrame)
        p->setFrameShadow(QFrame::Raised);
    return p;
}

// A speed button: a picture, no focus, never flat.
QToolButton* SpeedButton(QWidget* parent, int left, const char* themeName, const QString& picture,
                         const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setGeometry(left, 2, 20, 20);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    b->setIconSize(QSize(16, 16));
    b->setIcon(QIcon::fromTheme(QString::fromLatin1(themeName),
                                QIcon(QStringLiteral(":/tamvolo/icons/") + picture)));
    b->setToolTip(hint);
    // The tooltip fills only the description; screen readers want a name.
    b->setAccessibleName(hint);
    return b;
}

QLabel* Label(QWidget* parent, const QRect& bounds, const QString& caption, QWidget* focusControl) {
    auto* l = new QLabel(caption, parent);
    l->setGeometry(bounds);
    l->setBuddy(focusControl);
    return l;
}

} // namespace

TMainWindow::TMainWindow(QWidget* parent, TFolderReadAhead* startRead)
    : QMainWindow(parent), Renaming(new TRenameController(*this)), StartRead(startRead) {
    MainWindow = this;
    InitTamvoloResources();
    setWindowTitle(QStringLiteral("Tamvolo"));
    setFont(DesignFont(13));
    CreateComponents();
    SetTabOrder();
    BindKeys();
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        // Logging off puts the same close question as closing the window.
        bool canClose = true;
        FormCloseQuery(canClose);
        if (!canClose)
            manager.cancel();
    });
    SetOuterBounds(QRect(248, 111, 565, 420));
    FormMinMaxInfo();
    FormCreate();
}

TMainWindow::~TMainWindow() {
    qApp->removeEventFilter(this);
    if (MainWindow == this)
        MainWindow = nullptr;
}

void TMainWindow::CreateComponents() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    ClientDock = new TDockLayout(client);

    CreateFontDialog();
    CreateMenus();
    CreateFileListMenu();
    CreateToolBar(client);
    CreateLowerPanel(client);
    CreateDirectoryPane(client);
    CreateSplitter(client);
    CreateFilePane(client);
    SetDesignFonts();
    LinkBrowserControls();
    NameControlsForScreenReaders();
    Renaming->Connect();
    ConnectFileStatus();
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{BtnExit, BtnHints, BtnFont,
                                                                      BtnHelp, BtnRename, BtnClose})
        ButtonPictures.emplace_back(b, b->icon());
    InkIcons();

    ClientDock->Add(ToolBar, TAlign::Top);
    ClientDock->Add(PnlDialog, TAlign::Bottom);
    ClientDock->Add(GrpDir, TAlign::Left);
    ClientDock->Add(Splitter, TAlign::Left);
    ClientDock->Add(GrpFile, TAlign::Client);
}

void TMainWindow::CreateFontDialog() {
    FontDialog = new TFontDialog(this);
    QFont userFont(QStringLiteral("Arial"));
    userFont.setPixelSize(13);
    FontDialog->SetFont(userFont);
    FontDialog->SetColor(clWindowText);
    connect(FontDialog, &TFontDialog::Applied, this, &TMainWindow::FontDialogApply);
}

void TMainWindow::CreateMenus() {
    MainMenu = menuBar();
    MnuFile = MainMenu->addMenu(tr("&File"));
    MnuFileUndo = MnuFile->addAction(tr("&Undo Last Rename"));
    // Not Ctrl+Z: the prefix fields keep their own undo.
    MnuFileUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    MnuFileUndo->setEnabled(false);
    MnuFile->addSeparator();
    MnuFileExit = MnuFile->addAction(tr("E&xit"));
    MnuFileExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    MnuOptions = MainMenu->addMenu(tr("&Options"));
    MnuOptToolBar = MnuOptions->addAction(tr("&ToolBar"));
    MnuOptHints = MnuOptions->addAction(tr("&Hints"));
    MnuOptFont = MnuOptions->addAction(tr("&Font..."));
    MnuOptIgnoreCase = MnuOptions->addAction(tr("&Ignore Case"));
    MnuOptToolBar->setCheckable(true);
    MnuOptHints->setCheckable(true);
    MnuOptIgnoreCase->setCheckable(true);
    MnuOptPreview = MnuOptions->addAction(tr("&Preview New Names"));
    MnuOptPreview->setCheckable(true);
    MnuOptPreview->setChecked(true);
    MnuHelp = MainMenu->addMenu(tr("&Help"));
    MnuHelpAbout = MnuHelp->addAction(tr("&About"));
    MnuHelpAbout->setShortcut(QKeySequence(Qt::Key_F1));
    connect(MnuFileUndo, &QAction::triggered, this, &TMainWindow::MnuFileUndoClick);
    connect(MnuFile, &QMenu::aboutToShow, this, &TMainWindow::RefreshUndoCommand);
    connect(MnuFileExit, &QAction::triggered, this, &TMainWindow::MnuFileExitClick);
    connect(MnuOptions, &QMenu::aboutToShow, this, &TMainWindow::MnuOptionsClick);
    connect(MnuOptToolBar, &QAction::triggered, this, &TMainWindow::MnuOptToolBarClick);
    connect(MnuOptHints, &QAction::triggered, this, &TMainWindow::MnuOptHintsClick);
    connect(MnuOptFont, &QAction::triggered, this, &TMainWindow::MnuOptFontClick);
    connect(MnuOptIgnoreCase, &QAction::triggered, this, &TMainWindow::MnuOptIgnoreCaseClick);
    connect(MnuOptPreview, &QAction::triggered, this, &TMainWindow::MnuOptPreviewClick);
    connect(MnuHelpAbout, &QAction::triggered, this, &TMainWindow::MnuHelpAboutClick);
}

void TMainWindow::CreateFileListMenu() {
    PopFileList = new QMenu(this);
    PopFileListCopy = PopFileList->addAction(tr("&Copy"));
    PopFileListCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    N1 = PopFileList->addSeparator();
    PopFileListSelectAll = PopFileList->addAction(tr("Select &All"));
    PopFileListSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    PopFileListUnselectAll = PopFileList->addAction(tr("&Unselect All"));
    PopFileListUnselectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    // Their keys act only while the file list has the focus: the actions
    // join the list once it exists (LinkBrowserControls).
    for (QAction* a : PopFileList->actions())
        a->setShortcutContext(Qt::WidgetShortcut);
    connect(PopFileList, &QMenu::aboutToShow, this, &TMainWindow::PopFileListPopup);
    connect(PopFileListCopy, &QAction::triggered, this, &TMainWindow::PopFileListCopyClick);
    connect(PopFileListSelectAll, &QAction::triggered, this,
            &TMainWindow::PopFileListSelectAllClick);
    connect(PopFileListUnselectAll, &QAction::triggered, this,
            &TMainWindow::PopFileListUnselectAllClick);
}

void TMainWindow::CreateToolBar(QWidget* client) {
    ToolBar = Panel(client, QFrame::Panel);
    ToolBar->resize(557, 23);
    BtnExit = SpeedButton(ToolBar, 2, "application-exit", QStringLiteral("exit.svg"), tr("Exit"));
    BtnFont = SpeedButton(ToolBar, 52, "preferences-desktop-font", QStringLiteral("font.svg"),
                          tr("Font"));
    BtnHelp = SpeedButton(ToolBar, 80, "help-about", QStringLiteral("about.svg"), tr("About"));
    BtnHints = SpeedButton(ToolBar, 30, "help-hint", QStringLiteral("hints.svg"), tr("Hints"));
    BtnHints->setCheckable(true);
    BtnHints->setChecked(true);
    connect(BtnExit, &QToolButton::clicked, this, &TMainWindow::MnuFileExitClick);
    connect(BtnFont, &QToolButton::clicked, this, &TMainWindow::MnuOptFontClick);
    connect(BtnHelp, &QToolButton::clicked, this, &TMainWindow::MnuHelpAboutClick);
    connect(BtnHints, &QToolButton::clicked, this, &TMainWindow::MnuOptHintsClick);
}

void TMainWindow::CreateLowerPanel(QWidget* client) {
    PnlDialog = Panel(client);
    PnlDialog->resize(557, 133);
    TxtFindMask = new QLineEdit(PnlDialog);
    TxtFindMask->setGeometry(8, 48, 220, 24);
    TxtReplaceMask = new QLineEdit(PnlDialog);
    TxtReplaceMask->setGeometry(8, 91, 220, 24);
    for (QLineEdit* prefix : {TxtFindMask, TxtReplaceMask})
        prefix->setValidator(new TNulFreeValidator(prefix));
    LblFindMask = Label(PnlDialog, QRect(8, 30, 220, 18), tr("&Find Prefix"), TxtFindMask);
    LblReplaceMask = Label(PnlDialog, QRect(8, 74, 220, 18), tr("&Replace Prefix"), TxtReplaceMask);
    LblDirPath = new QLabel(PnlDialog);
    LblDirPath->setGeometry(8, 6, 541, 20);
    LblDirPath->setTextFormat(Qt::PlainText);
    // In the free strip right of the Find Prefix caption, clear of every
    // control of the panel; hidden while there is nothing to tell.
    LblPreview = new QLabel(PnlDialog);
    LblPreview->setGeometry(236, 28, 313, 18);
    LblPreview->setTextFormat(Qt::PlainText);
    LblPreview->hide();
    CreateCaseChoice();
    ChkIgnoreCase = new QCheckBox(tr("&Ignore Case"), PnlDialog);
    ChkIgnoreCase->setGeometry(245, 48, 137, 24);
    CreateDialogButtons();
    // The clipboard is written through an edit field's copy; this one is never seen.
    ClipBuf = new QLineEdit(PnlDialog);
    ClipBuf->setGeometry(362, 47, 57, 24);
    ClipBuf->setFocusPolicy(Qt::NoFocus);
    ClipBuf->hide();
}

void TMainWindow::CreateCaseChoice() {
    GrpToCase = new QGroupBox(PnlDialog);
    GrpToCase->setGeometry(236, 71, 189, 57);
    auto* grid = new QGridLayout(GrpToCase);
    grid->setContentsMargins(8, 4, 4, 4);
    grid->setSpacing(0);
    const QString captions[] = {tr("To &Lower"), tr("To &Upper"), tr("&As is")};
    for (int i = 0; i < 3; ++i) {
        GrpToCaseItems[i] = new QRadioButton(captions[i], GrpToCase);
        // Two columns filled top to bottom.
        grid->addWidget(GrpToCaseItems[i], i % 2, i / 2);
    }
    GrpToCaseItems[2]->setChecked(true);
}

void TMainWindow::CreateDialogButtons() {
    BtnRename =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), tr("&Rename"), PnlDialog);
    BtnRename->setGeometry(453, 48, 95, 30);
    BtnRename->setDefault(true);
    BtnClose = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), tr("Close"),
                               PnlDialog);
    BtnClose->setGeometry(453, 98, 95, 30);
    for (QPushButton* b : {BtnRename, BtnClose}) {
        b->setFont(DesignFont(10));
        b->setAutoDefault(false);
    }
    connect(BtnRename, &QPushButton::clicked, this, &TMainWindow::BtnRenameClick);
    connect(BtnClose, &QPushButton::clicked, this, &TMainWindow::MnuFileExitClick);
}

void TMainWindow::CreateDirectoryPane(QWidget* client) {
    GrpDir = new QGroupBox(tr("File &Path"), client);
    GrpDir->resize(275, 210);
    auto* dirDock = new TDockLayout(GrpDir, QMargins(2, 18, 2, 2));
    DirectoryListBox = new TDirectoryListBox(GrpDir, std::exchange(StartRead, nullptr));
    PnlDrive = Panel(GrpDir);
    PnlDrive->resize(271, 55);
    DriveComboBox = new TDriveComboBox(PnlDrive);
    DriveComboBox->setGeometry(6, 23, 260, 22);
    LblDrive = Label(PnlDrive, QRect(6, 5, 260, 18), tr("&Drive"), DriveComboBox);
    dirDock->Add(PnlDrive, TAlign::Bottom);
    dirDock->Add(DirectoryListBox, TAlign::Client);
}

void TMainWindow::CreateSplitter(QWidget* client) {
    Splitter = new TSplitter(client);
    Splitter->resize(3, 210);
    Splitter->SetControl(GrpDir);
    connect(Splitter, &TSplitter::Moved, this, &TMainWindow::SplitterMoved);
}

void TMainWindow::CreateFilePane(QWidget* client) {
    GrpFile = new QGroupBox(tr("F&iles"), client);
    GrpFile->resize(279, 210);
    auto* fileDock = new TDockLayout(GrpFile, GrpFileInset);
    PnlFileMask = Panel(GrpFile);
    PnlFileMask->resize(275, 41);
    PnlFileFilter = Panel(GrpFile);
    PnlFileFilter->resize(275, 41);
    TxtFileMask = new QLineEdit(QStringLiteral("*.*"), PnlFileMask);
    TxtFileMask->setGeometry(6, 6, 252, 24);
    TxtFileMask->setReadOnly(true);
    FilterComboBox = new TFilterComboBox(PnlFileFilter);
    FilterComboBox->setGeometry(6, 9, 252, 24);
    FilterComboBox->SetFilter(FilterText());
    FileListBox = new TFileListBox(GrpFile);
    FileListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FileListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopFileList->popup(FileListBox->viewport()->mapToGlobal(pos));
    });
    LblFileStatus = new QLabel(GrpFile);
    LblFileStatus->setTextFormat(Qt::PlainText);
    LblFileStatus->setWordWrap(true);
    LblFileStatus->setContentsMargins(6, 1, 6, 1);
    LblFileStatus->hide();
    fileDock->Add(PnlFileMask, TAlign::Top);
    fileDock->Add(PnlFileFilter, TAlign::Bottom);
    fileDock->Add(LblFileStatus, TAlign::Bottom);
    fileDock->Add(FileListBox, TAlign::Client);
}

void TMainWindow::SetDesignFonts() {
    for (QWidget* w : std::initializer_list<QWidget*>{
             LblFindMask, LblReplaceMask, TxtFindMask, TxtReplaceMask, GrpToCase, ChkIgnoreCase,
             DirectoryListBox, DriveComboBox, FilterComboBox, FileListBox})
        w->setFont(DesignFont(13));
}

void TMainWindow::LinkBrowserControls() {
    DriveComboBox->SetDirList(DirectoryListBox);
    DirectoryListBox->SetDirLabel(LblDirPath);
    DirectoryListBox->SetFileList(FileListBox);
    FileListBox->SetFileEdit(TxtFileMask);
    FilterComboBox->SetFileList(FileListBox);
    // Every read of the list may show another folder, with or without a
    // batch to undo.
    connect(FileListBox->model(), &QAbstractItemModel::modelReset, this,
            &TMainWindow::RefreshUndoCommand);
    // Another program's batch there, or its undo, shows as changes on the disk.
    connect(FileListBox, &TFileListBox::FolderChanged, this, &TMainWindow::RefreshUndoCommand);
    // The context menu's keys: enabled as the menu would show them, at any time.
    FileListBox->addActions(PopFileList->actions());
    connect(FileListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMainWindow::PopFileListPopup);
    connect(FileListBox->model(), &QAbstractItemModel::modelReset, this,
            &TMainWindow::PopFileListPopup);
}

void TMainWindow::NameControlsForScreenReaders() {
    // Controls with a caption of their own (the prefixes, the drive box) are
    // named by it; these have none.
    FileListBox->setAccessibleName(tr("Files"));
    DirectoryListBox->setAccessibleName(tr("Folders"));
    TxtFileMask->setAccessibleName(tr("File mask"));
    FilterComboBox->setAccessibleName(tr("File type"));
    // A combo box is read by its value over AT-SPI, its caption coming from a
    // label; this one has none shown, so a screen reader gets it as the
    // description.
    FilterComboBox->setAccessibleDescription(tr("File type"));
    DriveComboBox->setAccessibleName(tr("Drive"));
}

void TMainWindow::InkIcons() {
    // The window's palette: told of a change before its buttons are.
    const QColor ink = palette().color(QPalette::ButtonText);
    for (const auto& [button, picture] : ButtonPictures)
        button->setIcon(IconWithInk(picture, ink));
}

void TMainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Nothing to follow before the components exist.
    if (event->type() != QEvent::PaletteChange || ButtonPictures.empty())
        return;
    InkIcons();
    // The names' colour stands for the palette's text colour: it follows a
    // new palette, so that the names read on its background.
    if (IsSystemColor(FontDialog->Color()))
        ApplyFont();
}

void TMainWindow::SetTabOrder() {
    QWidget* order[] = {TxtFindMask,       TxtReplaceMask, GrpToCaseItems[0], GrpToCaseItems[1],
                        GrpToCaseItems[2], ChkIgnoreCase,  BtnRename,         BtnClose,
                        DirectoryListBox,  DriveComboBox,  TxtFileMask,       FilterComboBox,
                        FileListBox};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    setTabOrder(FileListBox, TxtFindMask);
    TxtFindMask->setFocus();
}

// --- start-up and shut-down ------------------------------------------------

void TMainWindow::FormCreate() {
    setWindowIcon(QApplication::windowIcon());
    ApplyFont();
}

void TMainWindow::FormShow() {
    // The name, not the display name: Qt appends a display name to the title
    // of every other window ("Error - Tamvolo").
    QCoreApplication::setApplicationName(QStringLiteral("Tamvolo"));
    setWindowTitle(QStringLiteral("Tamvolo"));
    IniFileName = IniFileNameFor(QCoreApplication::applicationFilePath());
    try {
        LoadSettings(*this);
    } catch (Exception& e) {
        Dialogs().ShowException(e.Message());
    }
    // Also after a failed load: the values read so far stand, and the layout
    // rules must not stay off for the rest of the run.
    FormShown = true;
}

void TMainWindow::FormCloseQuery(bool& canClose) {
    canClose = SaveSettings(*this);
}

void TMainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    if (!FirstShowDone) {
        FirstShowDone = true;
        const QRect outer = RequestedOuter();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const int left = std::max(0, (screen.width() - outer.width()) / 2);
        const int top = std::max(0, (screen.height() - outer.height()) / 2);
        SetOuterBounds(QRect(screen.x() + left, screen.y() + top, outer.width(), outer.height()));
    }
    FormShow();
}

void TMainWindow::closeEvent(QCloseEvent* event) {
    // A running batch ends first: its Cancel is the way to stop it.
    if (Busy()) {
        event->ignore();
        return;
    }
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

} // namespace tamvolo
