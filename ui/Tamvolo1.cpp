#include "Tamvolo1.h"

#include "Colors.h"
#include "DirectoryListBox.h"
#include "DockLayout.h"
#include "DriveComboBox.h"
#include "Exception.h"
#include "FileListBox.h"
#include "FileRoutines.h"
#include "FilterComboBox.h"
#include "FontDialog.h"
#include "PaneSplitter.h"
#include "PrefixTest.h"
#include "Settings.h"
#include "Tamvolo0.h"
#include "Tamvolo2.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSessionManager>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <iterator>

// Resources of a static library must be registered by name from outside any namespace.
static void InitTamvoloResources() {
    Q_INIT_RESOURCE(tamvolo);
}

namespace tamvolo {

TMainWindow* MainWindow = nullptr;

namespace {

const QString FilterText = QStringLiteral(
    "All files (*.*)|*.*|Text files(*.txt)|*.txt|Documents (*.doc)|*.doc|Program files "
    "(*.exe;*.com;*.bat)|*.exe;*.com;*.bat|Images (*.bmp;*.ico;*.gif,*.jpg)|*.bmp;*.ico;*.gif,"
    "*.jpg");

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
    return b;
}

QLabel* Label(QWidget* parent, const QRect& bounds, const QString& caption, QWidget* focusControl) {
    auto* l = new QLabel(caption, parent);
    l->setGeometry(bounds);
    l->setBuddy(focusControl);
    return l;
}

bool IsEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The keypad's keys count as the main keyboard's.
Qt::KeyboardModifiers Modifiers(const QKeyEvent& key) {
    return key.modifiers() & ~Qt::KeypadModifier;
}

void FocusByAccelerator(QWidget* control) {
    control->setFocus(Qt::ShortcutFocusReason);
}

// A check box or radio item is also switched by its caption's accelerator.
void ClickByAccelerator(QAbstractButton* button) {
    button->setFocus(Qt::ShortcutFocusReason);
    button->click();
}

} // namespace

TMainWindow::TMainWindow(QWidget* parent) : QMainWindow(parent), Batch(*this) {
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
    MnuFile = MainMenu->addMenu(QStringLiteral("&File"));
    MnuFileExit = MnuFile->addAction(QStringLiteral("E&xit"));
    MnuFileExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    MnuOptions = MainMenu->addMenu(QStringLiteral("&Options"));
    MnuOptToolBar = MnuOptions->addAction(QStringLiteral("&ToolBar"));
    MnuOptHints = MnuOptions->addAction(QStringLiteral("&Hints"));
    MnuOptFont = MnuOptions->addAction(QStringLiteral("&Font..."));
    MnuOptIgnoreCase = MnuOptions->addAction(QStringLiteral("&Ignore Case"));
    MnuOptToolBar->setCheckable(true);
    MnuOptHints->setCheckable(true);
    MnuOptIgnoreCase->setCheckable(true);
    MnuHelp = MainMenu->addMenu(QStringLiteral("&Help"));
    MnuHelpAbout = MnuHelp->addAction(QStringLiteral("&About"));
    MnuHelpAbout->setShortcut(QKeySequence(Qt::Key_F1));
    connect(MnuFileExit, &QAction::triggered, this, &TMainWindow::MnuFileExitClick);
    connect(MnuOptions, &QMenu::aboutToShow, this, &TMainWindow::MnuOptionsClick);
    connect(MnuOptToolBar, &QAction::triggered, this, &TMainWindow::MnuOptToolBarClick);
    connect(MnuOptHints, &QAction::triggered, this, &TMainWindow::MnuOptHintsClick);
    connect(MnuOptFont, &QAction::triggered, this, &TMainWindow::MnuOptFontClick);
    connect(MnuOptIgnoreCase, &QAction::triggered, this, &TMainWindow::MnuOptIgnoreCaseClick);
    connect(MnuHelpAbout, &QAction::triggered, this, &TMainWindow::MnuHelpAboutClick);
}

void TMainWindow::CreateFileListMenu() {
    PopFileList = new QMenu(this);
    PopFileListCopy = PopFileList->addAction(QStringLiteral("&Copy"));
    PopFileListCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    N1 = PopFileList->addSeparator();
    PopFileListSelectAll = PopFileList->addAction(QStringLiteral("Select &All"));
    PopFileListSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    PopFileListUnselectAll = PopFileList->addAction(QStringLiteral("&Unselect All"));
    PopFileListUnselectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    // The shortcuts are served by the key routing, only while the file list has the focus.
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
    BtnExit = SpeedButton(ToolBar, 2, "application-exit", QStringLiteral("exit.svg"),
                          QStringLiteral("Exit"));
    BtnFont = SpeedButton(ToolBar, 52, "preferences-desktop-font", QStringLiteral("font.svg"),
                          QStringLiteral("Font"));
    BtnHelp = SpeedButton(ToolBar, 80, "help-about", QStringLiteral("about.svg"),
                          QStringLiteral("About"));
    BtnHints =
        SpeedButton(ToolBar, 30, "help-hint", QStringLiteral("hints.svg"), QStringLiteral("Hints"));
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
    LblFindMask =
        Label(PnlDialog, QRect(8, 30, 220, 18), QStringLiteral("&Find Prefix"), TxtFindMask);
    LblReplaceMask =
        Label(PnlDialog, QRect(8, 74, 220, 18), QStringLiteral("&Replace Prefix"), TxtReplaceMask);
    LblDirPath = new QLabel(PnlDialog);
    LblDirPath->setGeometry(8, 6, 541, 20);
    LblDirPath->setTextFormat(Qt::PlainText);
    CreateCaseChoice();
    ChkIgnoreCase = new QCheckBox(QStringLiteral("&Ignore Case"), PnlDialog);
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
    const char* captions[] = {"To &Lower", "To &Upper", "&As is"};
    for (int i = 0; i < 3; ++i) {
        GrpToCaseItems[i] = new QRadioButton(QString::fromLatin1(captions[i]), GrpToCase);
        // Two columns filled top to bottom.
        grid->addWidget(GrpToCaseItems[i], i % 2, i / 2);
    }
    GrpToCaseItems[2]->setChecked(true);
}

void TMainWindow::CreateDialogButtons() {
    BtnRename = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                                QStringLiteral("&Rename"), PnlDialog);
    BtnRename->setGeometry(453, 48, 95, 30);
    BtnRename->setDefault(true);
    BtnClose = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                               QStringLiteral("Close"), PnlDialog);
    BtnClose->setGeometry(453, 98, 95, 30);
    for (QPushButton* b : {BtnRename, BtnClose}) {
        b->setFont(DesignFont(10));
        b->setAutoDefault(false);
    }
    connect(BtnRename, &QPushButton::clicked, this, &TMainWindow::BtnRenameClick);
    connect(BtnClose, &QPushButton::clicked, this, &TMainWindow::MnuFileExitClick);
}

void TMainWindow::CreateDirectoryPane(QWidget* client) {
    GrpDir = new QGroupBox(QStringLiteral("File &Path"), client);
    GrpDir->resize(275, 210);
    auto* dirDock = new TDockLayout(GrpDir, QMargins(2, 18, 2, 2));
    DirectoryListBox = new TDirectoryListBox(GrpDir);
    PnlDrive = Panel(GrpDir);
    PnlDrive->resize(271, 55);
    DriveComboBox = new TDriveComboBox(PnlDrive);
    DriveComboBox->setGeometry(6, 23, 260, 22);
    LblDrive = Label(PnlDrive, QRect(6, 5, 260, 18), QStringLiteral("&Drive"), DriveComboBox);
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
    GrpFile = new QGroupBox(QStringLiteral("F&iles"), client);
    GrpFile->resize(279, 210);
    auto* fileDock = new TDockLayout(GrpFile, QMargins(2, 18, 2, 2));
    PnlFileMask = Panel(GrpFile);
    PnlFileMask->resize(275, 41);
    PnlFileFilter = Panel(GrpFile);
    PnlFileFilter->resize(275, 41);
    TxtFileMask = new QLineEdit(QStringLiteral("*.*"), PnlFileMask);
    TxtFileMask->setGeometry(6, 6, 252, 24);
    TxtFileMask->setReadOnly(true);
    FilterComboBox = new TFilterComboBox(PnlFileFilter);
    FilterComboBox->setGeometry(6, 9, 252, 24);
    FilterComboBox->SetFilter(FilterText);
    FileListBox = new TFileListBox(GrpFile);
    FileListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FileListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopFileList->popup(FileListBox->viewport()->mapToGlobal(pos));
    });
    fileDock->Add(PnlFileMask, TAlign::Top);
    fileDock->Add(PnlFileFilter, TAlign::Bottom);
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
        const QRect outer = WantedOuter.value_or(frameGeometry());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const int left = std::max(0, (screen.width() - outer.width()) / 2);
        const int top = std::max(0, (screen.height() - outer.height()) / 2);
        SetOuterBounds(QRect(screen.x() + left, screen.y() + top, outer.width(), outer.height()));
        WatchFrameUntilSettled();
    }
    FormShow();
}

// Window managers report the frame some time after mapping, and no event
// tells when, as the client area need not move. Some also place the window
// after it was mapped, over the bounds asked for: the wanted bounds are asked
// for again until the frame holds them for a few checks in a row.
void TMainWindow::WatchFrameUntilSettled() {
    constexpr int IntervalMs = 50;
    constexpr int MaxTicks = 100;
    constexpr int SteadyTicks = 4;
    auto* poll = new QTimer(this);
    poll->setInterval(IntervalMs);
    connect(poll, &QTimer::timeout, this, [this, poll, ticks = 0, steady = 0]() mutable {
        CheckFrameMargins();
        if (WantedOuter && !FrameMargins().isNull()) {
            if (frameGeometry() != *WantedOuter) {
                steady = 0;
                ApplyOuterBounds();
            } else if (steady++ == 0) {
                ReassertGeometry();
            } else if (steady >= SteadyTicks) {
                WantedOuter.reset();
            }
        }
        // A frame that never reports its size is taken as none at all.
        if (!WantedOuter || ++ticks >= MaxTicks) {
            WantedOuter.reset();
            poll->deleteLater();
        }
    });
    poll->start();
}

// Qt keeps the geometry last asked for until the window manager answers; a
// request the manager dropped while it was still taking the window in would
// go unnoticed. Two fresh requests make it answer with the real geometry.
void TMainWindow::ReassertGeometry() {
    const QRect client = geometry();
    setGeometry(client.adjusted(0, 0, 0, 1));
    setGeometry(client);
}

void TMainWindow::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

// --- bounds ------------------------------------------------------------------

QMargins TMainWindow::FrameMargins() const {
    const QMargins m = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // While the window manager reparents the window, X11 can report the
    // frame of the old parent: such values mean "not known yet".
    const auto sane = [](int v) { return v >= 0 && v <= 200; };
    if (!sane(m.left()) || !sane(m.top()) || !sane(m.right()) || !sane(m.bottom()))
        return QMargins();
    return m;
}

void TMainWindow::SetOuterBounds(const QRect& outer) {
    WantedOuter = outer;
    ApplyOuterBounds();
}

void TMainWindow::ApplyOuterBounds() {
    if (!WantedOuter)
        return;
    // The window is never smaller than its minimum, so neither is what it waits for.
    WantedOuter->setWidth(std::max(WantedOuter->width(), MinOuterWidth));
    WantedOuter->setHeight(std::max(WantedOuter->height(), MinOuterHeight));
    const QRect outer = *WantedOuter;
    const QMargins m = FrameMargins();
    // Placing the client area, not the frame, leaves the window manager no
    // gravity to interpret.
    setGeometry(outer.marginsRemoved(m));
    // Only X11 window managers report the frame late; elsewhere the geometry
    // is exact at once. On X11 the frame watch lets go once the frame holds.
    if (isVisible() && QGuiApplication::platformName() != QLatin1String("xcb"))
        WantedOuter.reset();
}

void TMainWindow::CheckFrameMargins() {
    if (!isVisible())
        return;
    const QMargins m = FrameMargins();
    if (m == KnownMargins)
        return;
    KnownMargins = m;
    FormMinMaxInfo();
    ApplyOuterBounds();
}

void TMainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    CheckFrameMargins();
}

void TMainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    CheckFrameMargins();
    FormResize();
}

int TMainWindow::Left() const {
    return WantedOuter ? WantedOuter->x() : frameGeometry().x();
}
int TMainWindow::Top() const {
    return WantedOuter ? WantedOuter->y() : frameGeometry().y();
}
int TMainWindow::Width() const {
    return WantedOuter ? WantedOuter->width() : frameGeometry().width();
}
int TMainWindow::Height() const {
    return WantedOuter ? WantedOuter->height() : frameGeometry().height();
}

void TMainWindow::SetLeft(int value) {
    QRect r(Left(), Top(), Width(), Height());
    r.moveLeft(value);
    SetOuterBounds(r);
}
void TMainWindow::SetTop(int value) {
    QRect r(Left(), Top(), Width(), Height());
    r.moveTop(value);
    SetOuterBounds(r);
}
void TMainWindow::SetWidth(int value) {
    SetOuterBounds(QRect(Left(), Top(), value, Height()));
}
void TMainWindow::SetHeight(int value) {
    SetOuterBounds(QRect(Left(), Top(), Width(), value));
}

int TMainWindow::DirWidth() const {
    return GrpDir->width();
}
void TMainWindow::SetDirWidth(int value) {
    GrpDir->resize(std::max(0, value), GrpDir->height());
    ClientDock->Realign();
}

TFontDialog& TMainWindow::UserFontDialog() {
    return *FontDialog;
}
bool TMainWindow::ToolBarVisible() const {
    return !ToolBar->isHidden();
}
void TMainWindow::SetToolBarVisible(bool visible) {
    ToolBar->setVisible(visible);
    ClientDock->Realign();
}
bool TMainWindow::ShowHint() const {
    return HintsShown;
}
void TMainWindow::SetShowHint(bool show) {
    HintsShown = show;
    if (!show)
        QToolTip::hideText();
}
bool TMainWindow::IgnoreCase() const {
    return ChkIgnoreCase->isChecked();
}
void TMainWindow::SetIgnoreCase(bool checked) {
    ChkIgnoreCase->setChecked(checked);
}

// --- layout --------------------------------------------------------------------

void TMainWindow::FormMinMaxInfo() {
    // The smallest size is that of the whole frame; Qt limits the client area.
    const QMargins m = FrameMargins();
    setMinimumSize(std::max(0, MinOuterWidth - m.left() - m.right()),
                   std::max(0, MinOuterHeight - m.top() - m.bottom()));
    ArrangePanes();
}

void TMainWindow::ArrangePanes() {
    if (!FormShown)
        return;
    if (GrpDir->width() < MinPaneWidth)
        SetDirWidth(MinPaneWidth);
    // The outer width, frame included: the file pane ends up narrower than
    // 275 by the frame's width when this rule wins.
    const int outerWidth = frameGeometry().width();
    if (outerWidth - GrpDir->width() - Splitter->width() < MinPaneWidth)
        SetDirWidth(outerWidth - Splitter->width() - MinPaneWidth);
    for (QWidget* w : std::initializer_list<QWidget*>{DirectoryListBox, PnlDrive, DriveComboBox,
                                                      TxtFileMask, FilterComboBox, LblDirPath})
        FitWidthToParent(w);
    DirectoryListBox->RefreshDirectoryList();
}

void TMainWindow::SplitterMoved() {
    ArrangePanes();
}
void TMainWindow::FormResize() {
    ArrangePanes();
}

void TMainWindow::ApplyFont() {
    const QFont font = FontDialog->Font();
    const QColor color = ColorToQColor(FontDialog->Color());
    for (QWidget* w :
         std::initializer_list<QWidget*>{DirectoryListBox, DriveComboBox, TxtFileMask, FileListBox,
                                         FilterComboBox, TxtFindMask, TxtReplaceMask}) {
        w->setFont(font);
        QPalette p = w->palette();
        for (QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            p.setColor(role, color);
        w->setPalette(p);
    }
}

void TMainWindow::SyncHintButton() {
    BtnHints->setChecked(HintsShown);
}

// --- commands --------------------------------------------------------------------

void TMainWindow::MnuFileExitClick() {
    close();
}

void TMainWindow::MnuOptionsClick() {
    MnuOptToolBar->setChecked(ToolBarVisible());
    MnuOptIgnoreCase->setChecked(ChkIgnoreCase->isChecked());
    MnuOptHints->setEnabled(ToolBarVisible());
    MnuOptHints->setChecked(MnuOptHints->isEnabled() && HintsShown);
}

void TMainWindow::MnuOptToolBarClick() {
    SetToolBarVisible(!ToolBarVisible());
}

void TMainWindow::MnuOptHintsClick() {
    SetShowHint(!HintsShown);
    SyncHintButton();
}

void TMainWindow::MnuOptFontClick() {
    if (FontDialog->Execute(this))
        ApplyFont();
}

void TMainWindow::FontDialogApply() {
    ApplyFont();
}

void TMainWindow::MnuHelpAboutClick() {
    if (AboutBox)
        AboutBox->exec();
}

void TMainWindow::MnuOptIgnoreCaseClick() {
    ChkIgnoreCase->setChecked(!ChkIgnoreCase->isChecked());
}

void TMainWindow::TxtFileMaskKeyPress(QChar& key) {
    if (key != QLatin1Char('\r'))
        return;
    key = QChar();
    const QString text = TxtFileMask->text();
    if (text.isEmpty())
        return;
    try {
        FileListBox->NavigateToText(text);
    } catch (Exception& e) {
        Dialogs().ShowException(e.Message());
    }
}

void TMainWindow::BtnRenameClick() {
    RenameFiles();
}

void TMainWindow::PopFileListPopup() {
    PopFileListCopy->setEnabled(FileListBox->SelCount() == 1);
}

void TMainWindow::PopFileListCopyClick() {
    if (FileListBox->SelCount() != 1)
        return;
    const int index = FileListBox->ItemIndex();
    if (index < 0)
        return;
    // Plain text is UTF-8 to every receiver, so a name that is not valid
    // UTF-8 goes as the list shows it, its odd bytes written as \xNN.
    ClipBuf->setText(FileListBox->ItemText(index));
    ClipBuf->selectAll();
    ClipBuf->copy();
}

void TMainWindow::PopFileListSelectAllClick() {
    FileListBox->SelectAll();
}
void TMainWindow::PopFileListUnselectAllClick() {
    FileListBox->UnselectAll();
}

bool TMainWindow::TxtFindMaskDragOver(const QObject* source) {
    const bool fromList = source && (source == FileListBox || source == FileListBox->viewport());
    return fromList && FileListBox->SelCount() == 1;
}

void TMainWindow::TxtFindMaskDragDrop(const QObject*) {
    DropFileName(TxtFindMask, DroppedFind);
}

void TMainWindow::TxtReplaceMaskDragDrop(const QObject*) {
    DropFileName(TxtReplaceMask, DroppedReplace);
}

void TMainWindow::DropFileName(QLineEdit* field, TDroppedName& dropped) {
    const int index = FileListBox->ItemIndex();
    if (index < 0)
        return;
    dropped = {FileListBox->ItemText(index), FileListBox->Item(index)};
    field->setText(dropped.Text);
}

std::string TMainWindow::PrefixBytes(const QLineEdit* field, const TDroppedName& dropped) const {
    // A dropped name that is not valid UTF-8 shows with \xNN escapes; while
    // the field still holds it unchanged, its own bytes are the prefix.
    if (field->text() == dropped.Text)
        return dropped.Bytes;
    return field->text().toUtf8().toStdString();
}

// --- rename ------------------------------------------------------------------------

bool TMainWindow::PrefixMatches(const std::string& name, const std::string& prefix) const {
    return tamvolo::PrefixMatches(name, prefix, ChkIgnoreCase->isChecked());
}

int TMainWindow::CaseIndex() const {
    for (int i = 0; i < 3; ++i)
        if (GrpToCaseItems[i]->isChecked())
            return i;
    return -1;
}

void TMainWindow::RenameFiles() {
    TRenameInputs inputs;
    const int count = FileListBox->Count();
    // No selection at all is told by an empty Selected: every item takes part.
    const bool anySelected = FileListBox->SelCount() > 0;
    inputs.Items.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        inputs.Items.push_back(FileListBox->Item(i));
        if (anySelected)
            inputs.Selected.push_back(FileListBox->Selected(i));
    }
    inputs.Directory = DirectoryListBox->Directory();
    inputs.FindPrefix = PrefixBytes(TxtFindMask, DroppedFind);
    inputs.ReplacePrefix = PrefixBytes(TxtReplaceMask, DroppedReplace);
    inputs.CaseChoice = CaseIndex();
    inputs.IgnoreCase = ChkIgnoreCase->isChecked();
    Batch.RenameFiles(inputs);
}

TModalResult TMainWindow::AskProceed(const std::string& message) {
    return MessageDlg(DisplayFileName(message), TMsgDlgType::mtError, mbYes | mbNo | mbAll, 0);
}

void TMainWindow::ShowMessage(const std::string& message) {
    tamvolo::ShowMessage(DisplayFileName(message));
}

void TMainWindow::RereadFileList() {
    try {
        FileListBox->RereadFileList();
    } catch (Exception& e) {
        Dialogs().ShowException(e.Message());
    }
}

// --- keyboard, hints, dragging ----------------------------------------------------------

bool TMainWindow::InThisWindow(const QObject* object) const {
    const auto* w = qobject_cast<const QWidget*>(object);
    return w && w->window() == this;
}

// The window's own keys, in order of precedence.
void TMainWindow::BindKeys() {
    Keys.Add(Qt::Key_F1, [this] { MnuHelpAboutClick(); });

    // Shortcuts of the context menu, only for the file list.
    const auto inFileList = [this] { return QApplication::focusWidget() == FileListBox; };
    Keys.Add(Qt::CTRL | Qt::Key_Insert, inFileList, [this] { FileListCommand(PopFileListCopy); });
    Keys.Add(Qt::CTRL | Qt::Key_A, inFileList, [this] { FileListCommand(PopFileListSelectAll); });
    Keys.Add(Qt::CTRL | Qt::Key_U, inFileList, [this] { FileListCommand(PopFileListUnselectAll); });

    // The default button: Enter with no other modifier, unless a list is dropped down.
    const auto noListOpen = [] {
        auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
        return !combo || !combo->view()->isVisible();
    };
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter})
        Keys.Add(enter, noListOpen, [this] { PressDefaultButton(); });

    // Shortcuts first, then the captions' accelerators, then the menu bar.
    Keys.Add(Qt::ALT | Qt::Key_X, [this] { MnuFileExitClick(); });
    Keys.Add(Qt::ALT | Qt::Key_F, [this] { FocusByAccelerator(TxtFindMask); });
    Keys.Add(Qt::ALT | Qt::Key_R, [this] { FocusByAccelerator(TxtReplaceMask); });
    Keys.Add(Qt::ALT | Qt::Key_I, [this] { ClickByAccelerator(ChkIgnoreCase); });
    Keys.Add(Qt::ALT | Qt::Key_L, [this] { ClickByAccelerator(GrpToCaseItems[0]); });
    Keys.Add(Qt::ALT | Qt::Key_U, [this] { ClickByAccelerator(GrpToCaseItems[1]); });
    Keys.Add(Qt::ALT | Qt::Key_A, [this] { ClickByAccelerator(GrpToCaseItems[2]); });
    Keys.Add(Qt::ALT | Qt::Key_P, [this] { FocusByAccelerator(DirectoryListBox); });
    Keys.Add(Qt::ALT | Qt::Key_D, [this] { FocusByAccelerator(DriveComboBox); });
    Keys.Add(Qt::ALT | Qt::Key_O, [this] { MainMenu->setActiveAction(MnuOptions->menuAction()); });
    Keys.Add(Qt::ALT | Qt::Key_H, [this] { MainMenu->setActiveAction(MnuHelp->menuAction()); });
}

void TMainWindow::FileListCommand(QAction* action) {
    PopFileListPopup();
    if (action->isEnabled())
        action->trigger();
}

void TMainWindow::PressDefaultButton() {
    (QApplication::focusWidget() == BtnClose ? BtnClose : BtnRename)->click();
}

bool TMainWindow::RouteKey(const QKeyEvent& key, bool perform) {
    if (RouteCaseChoiceTab(key, perform))
        return true;
    const TKeyTable::TAction action =
        Keys.Find(QKeyCombination(Modifiers(key), Qt::Key(key.key())));
    if (!action)
        return false;
    if (perform)
        action();
    return true;
}

// The case choice is one stop of the tab order, entered at its chosen item.
bool TMainWindow::RouteCaseChoiceTab(const QKeyEvent& key, bool perform) {
    const Qt::KeyboardModifiers mods = Modifiers(key);
    QWidget* focus = QApplication::focusWidget();
    const bool tab = key.key() == Qt::Key_Tab && mods == Qt::NoModifier;
    const bool backtab =
        key.key() == Qt::Key_Backtab || (key.key() == Qt::Key_Tab && mods == Qt::ShiftModifier);
    const bool leaving = (tab || backtab) && focus && focus->parentWidget() == GrpToCase;
    const bool entering = (tab && focus == TxtReplaceMask) || (backtab && focus == ChkIgnoreCase);
    if (!leaving && !entering)
        return false;
    if (perform) {
        QWidget* next = leaving ? (tab ? static_cast<QWidget*>(ChkIgnoreCase)
                                       : static_cast<QWidget*>(TxtReplaceMask))
                                : GrpToCaseItems[std::max(0, CaseIndex())];
        next->setFocus(tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true;
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (FilterKey(watched, *static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::ToolTip:
        if (!HintsShown && InThisWindow(watched))
            return true;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (FilterDragOver(watched, *static_cast<QDragMoveEvent*>(event)))
            return true;
        break;
    case QEvent::Drop:
        if (FilterDrop(watched, *static_cast<QDropEvent*>(event)))
            return true;
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainWindow::FilterKey(QObject* watched, QKeyEvent& key) {
    // Keys of menus, dialogs and dropped-down lists are theirs.
    if (!InThisWindow(watched) || qobject_cast<QMenuBar*>(watched))
        return false;
    const bool press = key.type() == QEvent::KeyPress;
    if (RouteKey(key, press)) {
        // Claiming the override keeps Qt's own shortcuts and mnemonics
        // from acting on a key this window routes itself.
        key.accept();
        return true;
    }
    return press && watched == TxtFileMask && FileMaskCarriageReturn(key);
}

// Plain Enter belongs to the default button; the file mask takes a carriage
// return typed as Shift+Enter or Ctrl+M.
bool TMainWindow::FileMaskCarriageReturn(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = Modifiers(key);
    if (!(IsEnterKey(key.key()) && mods == Qt::ShiftModifier) &&
        !(key.key() == Qt::Key_M && mods == Qt::ControlModifier))
        return false;
    QChar ch = QLatin1Char('\r');
    TxtFileMaskKeyPress(ch);
    return ch.isNull();
}

bool TMainWindow::FilterDragOver(const QObject* watched, QDragMoveEvent& drag) {
    if (watched != TxtFindMask && watched != TxtReplaceMask)
        return false;
    if (TxtFindMaskDragOver(drag.source())) {
        drag.setDropAction(Qt::CopyAction);
        drag.accept();
    } else {
        drag.ignore();
    }
    return true;
}

bool TMainWindow::FilterDrop(const QObject* watched, QDropEvent& drop) {
    if (watched != TxtFindMask && watched != TxtReplaceMask)
        return false;
    if (watched == TxtFindMask)
        TxtFindMaskDragDrop(drop.source());
    else
        TxtReplaceMaskDragDrop(drop.source());
    drop.setDropAction(Qt::CopyAction);
    drop.accept();
    return true;
}

} // namespace tamvolo
