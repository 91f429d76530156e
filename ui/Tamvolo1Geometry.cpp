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

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

} // namespace tamvolo
