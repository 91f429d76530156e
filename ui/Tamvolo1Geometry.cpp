#include "Tamvolo1.h"

// The main window: its bounds, the frame the window manager gives it, and the layout rules.

#include "Colors.h"
#include "DirectoryListBox.h"
#include "DockLayout.h"
#include "DriveComboBox.h"
#include "FileListBox.h"
#include "FilterComboBox.h"
#include "FontDialog.h"
#include "PaneSplitter.h"
#include "Tamvolo0.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <iterator>

namespace tamvolo {

// Window managers report the frame some time after mapping, and no event
// tells when, as the client area need not move. Some also place the window
// after it was mapped, over the bounds asked for: once the window is mapped,
// the wanted bounds are asked for again until the frame holds them for a few
// checks in a row. The watch starts at the first exposure, never before: the
// window may wait unmapped behind a start-up message for as long as the user
// takes to read it.
void TMainWindow::WatchFrameUntilSettled() {
    constexpr int IntervalMs = 50;
    constexpr int MaxTicks = 100;
    constexpr int SteadyTicks = 4;
    if (!WantedOuter || !FrameWatchStarted || FrameWatch)
        return;
    // Only X11 window managers report the frame late; elsewhere the geometry
    // is exact at once.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        BoundsInPlace();
        return;
    }
    auto* poll = new QTimer(this);
    FrameWatch = poll;
    poll->setInterval(IntervalMs);
    connect(poll, &QTimer::timeout, this, [this, poll, ticks = 0, steady = 0]() mutable {
        CheckFrameMargins();
        if (WantedOuter && !FrameMargins().isNull()) {
            if (frameGeometry() != FittedOuter()) {
                steady = 0;
                ApplyOuterBounds();
            } else if (steady++ == 0) {
                ReassertGeometry();
            } else if (steady >= SteadyTicks) {
                BoundsInPlace();
            }
        }
        // A frame that never reports its size is taken as none at all.
        if (!WantedOuter || ++ticks >= MaxTicks) {
            BoundsInPlace();
            poll->stop();
            FrameWatch = nullptr;
            poll->deleteLater();
        }
    });
    poll->start();
}

void TMainWindow::WindowExposed() {
    if (FrameWatchStarted || !FirstShowDone || !windowHandle() || !windowHandle()->isExposed())
        return;
    FrameWatchStarted = true;
    WatchFrameUntilSettled();
}

// Qt keeps the geometry last asked for until the window manager answers; a
// request the manager dropped while it was still taking the window in would
// go unnoticed. Two fresh requests make it answer with the real geometry.
void TMainWindow::ReassertGeometry() {
    const QRect client = geometry();
    setGeometry(client.adjusted(0, 0, 0, 1));
    setGeometry(client);
}

void TMainWindow::BoundsInPlace() {
    if (!WantedOuter)
        return;
    WantedOuter.reset();
    // The size events put off while the bounds were on their way now count.
    if (LayoutDeferred) {
        LayoutDeferred = false;
        ArrangePanes();
    }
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

QRect TMainWindow::FittedOuter() const {
    if (!WantedOuter)
        return frameGeometry();
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return FitOuterBounds(*WantedOuter, areas, MinOuterSize(), NormalMargins.top());
}

QSize TMainWindow::MinOuterSize() const {
    int tallest = 0;
    for (const QScreen* screen : QGuiApplication::screens())
        tallest = std::max(tallest, screen->availableGeometry().height());
    const int forFont =
        tallest > 0 ? std::min(OuterHeightForListRows(), tallest) : OuterHeightForListRows();
    return QSize(MinOuterWidth, std::max(MinOuterHeight, forFont));
}

// Summed from the parts rather than read from the list's present height: the
// panes are laid out only once the window shows, and the status line counts
// at its tallest while hidden, as it comes with the first typed prefix and
// grows with a long reason.
int TMainWindow::OuterHeightForListRows() const {
    const int filePane = GrpFileInset.top() + GrpFileInset.bottom() + PnlFileMask->height() +
                         PnlFileFilter->height() + MaxPreviewLinesHeight() +
                         2 * FileListBox->frameWidth() + MinListRows * FileRowHeight();
    const int toolBar = ToolBar->isHidden() ? 0 : ToolBar->height();
    const int client = menuBar()->sizeHint().height() + toolBar + filePane + PnlDialog->height();
    return client + NormalMargins.top() + NormalMargins.bottom();
}

// A row as the list's style sizes an item of text in the list's font.
int TMainWindow::FileRowHeight() const {
    QStyleOptionViewItem item;
    item.initFrom(FileListBox);
    item.font = FileListBox->font();
    item.fontMetrics = FileListBox->fontMetrics();
    item.features = QStyleOptionViewItem::HasDisplay;
    item.text = QStringLiteral("Ag_");
    const QSize size = FileListBox->style()->sizeFromContents(QStyle::CT_ItemViewItem, &item,
                                                              QSize(), FileListBox);
    return std::max(size.height(), FileListBox->fontMetrics().height());
}

void TMainWindow::GrowToLeastHeight() {
    const int least = MinOuterSize().height();
    const bool normal = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    QRect outer = RequestedOuter();
    if (normal && (WantedOuter || isVisible()) && outer.height() < least) {
        outer.setHeight(least);
        // Grown downwards unless that takes the bottom off the screen.
        const QScreen* onScreen = screen();
        const QRect area = onScreen ? onScreen->availableGeometry() : QRect();
        if (area.isValid() && outer.bottom() > area.bottom())
            outer.moveTop(std::max(area.top(), area.bottom() + 1 - outer.height()));
        SetOuterBounds(outer);
    }
    FormMinMaxInfo();
}

void TMainWindow::SetOuterBounds(const QRect& outer) {
    WantedOuter = outer;
    ApplyOuterBounds();
    WatchFrameUntilSettled();
}

void TMainWindow::ApplyOuterBounds() {
    if (!WantedOuter)
        return;
    // Placing the client area, not the frame, leaves the window manager no
    // gravity to interpret.
    setGeometry(FittedOuter().marginsRemoved(FrameMargins()));
}

void TMainWindow::CheckFrameMargins() {
    if (!isVisible())
        return;
    const QMargins m = FrameMargins();
    if (m == KnownMargins)
        return;
    KnownMargins = m;
    // A maximised or full-screen window loses its borders: the smallest size
    // and the title bar are those of the frame it gets back on restoring.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        NormalMargins = m;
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
    return FittedOuter().x();
}
int TMainWindow::Top() const {
    return FittedOuter().y();
}
int TMainWindow::Width() const {
    return FittedOuter().width();
}
int TMainWindow::Height() const {
    return FittedOuter().height();
}

// Each edge is set over the bounds asked for so far, not over their fitted
// form: the fit is for the bounds as a whole, whatever order they come in.
QRect TMainWindow::RequestedOuter() const {
    return WantedOuter.value_or(frameGeometry());
}

namespace {
// Stored values may hold any 32-bit number; beyond these no window goes, and
// within them the arithmetic of a rectangle cannot overflow.
constexpr int FarEdge = 1 << 24;
int SaneEdge(int v) {
    return std::clamp(v, -FarEdge, FarEdge);
}
int SaneSize(int v) {
    return std::clamp(v, 0, FarEdge);
}
} // namespace

void TMainWindow::SetLeft(int value) {
    QRect r = RequestedOuter();
    r.moveLeft(SaneEdge(value));
    SetOuterBounds(r);
}
void TMainWindow::SetTop(int value) {
    QRect r = RequestedOuter();
    r.moveTop(SaneEdge(value));
    SetOuterBounds(r);
}
void TMainWindow::SetWidth(int value) {
    QRect r = RequestedOuter();
    r.setWidth(SaneSize(value));
    SetOuterBounds(r);
}
void TMainWindow::SetHeight(int value) {
    QRect r = RequestedOuter();
    r.setHeight(SaneSize(value));
    SetOuterBounds(r);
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
    GrowToLeastHeight();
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
    const QMargins m = NormalMargins;
    const QSize least = MinOuterSize();
    setMinimumSize(std::max(0, least.width() - m.left() - m.right()),
                   std::max(0, least.height() - m.top() - m.bottom()));
    ArrangePanes();
}

void TMainWindow::ArrangePanes() {
    if (!FormShown)
        return;
    // Until the window has the bounds it was given, its size events can carry
    // a size it never has for the user (the design size, a frame not yet
    // known): the rules wait for the real one.
    if (WantedOuter) {
        LayoutDeferred = true;
        return;
    }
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
    LblPreview->resize(std::max(0, PnlDialog->width() - LblPreview->x() - 8), LblPreview->height());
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
    // The preview's lines are read with the names: they take the names' font.
    LblPreview->setFont(font);
    LblFileStatus->setFont(font);
    FitFieldHeights();
    FitPreviewLines();
    GrowToLeastHeight();
}

// Edit fields and combo boxes take the height their font needs, as the
// platform's own edit controls do: the room the design leaves around the text
// of the design font stays around the text of any font, and the panels that
// hold them grow to match. At the design font nothing moves.
void TMainWindow::FitFieldHeights() {
    QFont designFont(QStringLiteral("Arial"));
    designFont.setPixelSize(13);
    const int designText = QFontMetrics(designFont).height();
    const auto fit = [designText](QWidget* field, int designHeight) {
        const int text = field->fontMetrics().height();
        const int height = std::max(designHeight, designHeight - designText + text);
        field->resize(field->width(), height);
        return height;
    };
    // The summary line takes its font's height; what sits below its strip
    // moves down by what it grows over the design font's.
    const int below = std::max(0, LblPreview->fontMetrics().height() - designText);
    const int summary = 18 + below;
    LblPreview->resize(LblPreview->width(), summary);
    for (auto [control, designTop] : {std::pair<QWidget*, int>{LblFindMask, 30},
                                      {TxtFindMask, 48},
                                      {ChkIgnoreCase, 48},
                                      {GrpToCase, 71},
                                      {BtnRename, 48},
                                      {BtnClose, 98}})
        control->move(control->x(), designTop + below);
    const int find = fit(TxtFindMask, 24);
    LblReplaceMask->move(LblReplaceMask->x(), TxtFindMask->y() + find + 2);
    TxtReplaceMask->move(TxtReplaceMask->x(), LblReplaceMask->y() + 17);
    const int replace = fit(TxtReplaceMask, 24);
    PnlDialog->resize(PnlDialog->width(),
                      std::max(133 + below, TxtReplaceMask->y() + replace + 18));
    PnlDrive->resize(PnlDrive->width(), std::max(55, 23 + fit(DriveComboBox, 22) + 10));
    PnlFileMask->resize(PnlFileMask->width(), std::max(41, 6 + fit(TxtFileMask, 24) + 11));
    PnlFileFilter->resize(PnlFileFilter->width(), std::max(41, 9 + fit(FilterComboBox, 24) + 8));
}

// The status line under the file list holds one line of its font, and a
// second or third when a long reason needs them; nothing is cut.
void TMainWindow::FitPreviewLines() {
    const QMargins m = LblFileStatus->contentsMargins();
    const int line = LblFileStatus->fontMetrics().height();
    const int lines = LblFileStatus->text().isEmpty()
                          ? line
                          : LblFileStatus->heightForWidth(std::max(1, LblFileStatus->width()));
    const int height = std::clamp(lines, line, MaxPreviewLinesHeight());
    LblFileStatus->resize(LblFileStatus->width(), std::max(height, line + m.top() + m.bottom()));
}

int TMainWindow::MaxPreviewLinesHeight() const {
    const QMargins m = LblFileStatus->contentsMargins();
    return 3 * LblFileStatus->fontMetrics().height() + m.top() + m.bottom();
}

void TMainWindow::SyncHintButton() {
    BtnHints->setChecked(HintsShown);
}

} // namespace tamvolo
