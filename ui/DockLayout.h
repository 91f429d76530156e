#pragma once

#include <QMargins>
#include <QObject>
#include <vector>

class QWidget;

namespace tamvolo {

enum class TAlign { Top, Bottom, Left, Client };

// Docks the children of one widget to its sides the way the classic form
// designer does: top-aligned children first, then bottom, then left, and the
// client child fills what remains. A docked child keeps its own height (top,
// bottom) or width (left); resizing it re-docks its siblings at once.
class TDockLayout : public QObject {
    Q_OBJECT
public:
    // inset: the part of the host's rectangle that is not client area
    // (a group box's caption and frame, for instance).
    explicit TDockLayout(QWidget* host, QMargins inset = {});

    // Children dock in the order they are added within each side.
    void Add(QWidget* child, TAlign align);
    void Realign();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TItem {
        QWidget* Child;
        TAlign Align;
    };
    QWidget* Host;
    QMargins Inset;
    std::vector<TItem> Items;
    bool Aligning = false;
};

} // namespace tamvolo
