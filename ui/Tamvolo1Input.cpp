#include "Tamvolo1.h"

// The main window: key routing, hints and dragging onto the prefix fields.

#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "FileListBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <iterator>

namespace tamvolo {

namespace {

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

// --- keyboard, hints, dragging ----------------------------------------------------------

bool TMainWindow::InThisWindow(const QObject* object) const {
    const auto* w = qobject_cast<const QWidget*>(object);
    return w && w->window() == this;
}

// The keys that no action of the window carries, in order of precedence.
// A command's key is its action's shortcut (see CreateMenus and
// CreateFileListMenu), bound there alone, so that the menu shows the key
// that runs it.
void TMainWindow::BindKeys() {
    // The default button: Enter with no other modifier, unless a list is dropped down.
    const auto noListOpen = [] {
        auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
        return !combo || !combo->view()->isVisible();
    };
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter})
        Keys.Add(enter, noListOpen, [this] { PressDefaultButton(); });

    // The captions' accelerators, then the menu bar's.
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

// A command's key while the command is disabled: it does nothing, rather
// than reach the focused control (a field would type its letter, the file
// list copy the focused row's text).
bool TMainWindow::IsDisabledCommandKey(const QKeyEvent& key) const {
    const QKeySequence typed(QKeyCombination(Modifiers(key), Qt::Key(key.key())));
    QWidget* focus = QApplication::focusWidget();
    for (const QAction* action : findChildren<QAction*>()) {
        if (action->isEnabled() || !action->shortcuts().contains(typed))
            continue;
        // A command of one control only (the file list's) is not disabled elsewhere.
        if (action->shortcutContext() != Qt::WidgetShortcut ||
            action->associatedObjects().contains(focus))
            return true;
    }
    return false;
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
    case QEvent::Resize:
        // A wider file pane may need fewer lines for the same status.
        if (watched == LblFileStatus &&
            static_cast<QResizeEvent*>(event)->oldSize().width() != LblFileStatus->width())
            FitPreviewLines();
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
    case QEvent::Expose:
        if (watched == windowHandle())
            WindowExposed();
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
    if (RouteKey(key, press) || IsDisabledCommandKey(key)) {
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
