/*
 * Docks registered children inside a host widget. The host and each added child get this object as
 * their event filter, so a resize, show or hide of either reruns Realign. Realign starts from the
 * host's rectangle less Inset and carves it in four passes: Top, Bottom, Left, then Client. Within
 * each pass it follows the order of Add.
 */
#include "DockLayout.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace tamvolo {

TDockLayout::TDockLayout(QWidget* host, QMargins inset) : QObject(host), Host(host), Inset(inset) {
    Host->installEventFilter(this);
}

void TDockLayout::Add(QWidget* child, TAlign align) {
    Items.push_back({child, align});
    child->installEventFilter(this);
    Realign();
}

void TDockLayout::Realign() {
    // Setting a child's geometry raises its resize event, which lands here again.
    if (Aligning)
        return;
    Aligning = true;
    // Example: a 400x300 host with no inset, a top child 30 high, a bottom child 20 high and a
    // left child 100 wide gives top (0,0,400,30) and bottom (0,280,400,20). The left child gets
    // (0,30,100,250) and the client gets (100,30,300,250).
    QRect free = Host->rect().marginsRemoved(Inset);
    for (TAlign pass : {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Client}) {
        for (const TItem& item : Items) {
            QWidget* c = item.Child;
            // Hidden children are skipped and take no space, which is why Show and Hide events
            // trigger a realign.
            if (item.Align != pass || c->isHidden())
                continue;
            switch (pass) {
            case TAlign::Top:
                c->setGeometry(free.left(), free.top(), free.width(), c->height());
                free.setTop(free.top() + c->height());
                break;
            case TAlign::Bottom:
                // QRect's bottom() is the last row inside, one less than top plus height, hence
                // the +1.
                c->setGeometry(free.left(), free.bottom() + 1 - c->height(), free.width(),
                               c->height());
                free.setBottom(free.bottom() - c->height());
                break;
            case TAlign::Left:
                // Docked sides can use up more than the host has, leaving free empty or inverted;
                // max keeps the sizes from going negative.
                c->setGeometry(free.left(), free.top(), c->width(), std::max(0, free.height()));
                free.setLeft(free.left() + c->width());
                break;
            case TAlign::Client:
                c->setGeometry(free.left(), free.top(), std::max(0, free.width()),
                               std::max(0, free.height()));
                break;
            }
        }
    }
    Aligning = false;
}

bool TDockLayout::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (watched == Host || watched->parent() == Host)
            Realign();
        break;
    default:
        break;
    }
    // Events are only watched, never consumed.
    return QObject::eventFilter(watched, event);
}

} // namespace tamvolo
