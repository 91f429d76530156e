#pragma once

#include <QWidget>

namespace tamvolo {

// A thin vertical bar that resizes the left-docked control next to it. While
// the mouse drags it, only a pattern line follows the mouse; the control is
// resized when the button is released. Neither side may shrink below
// MinSize, and a drag that would leave the control at MinSize or less
// collapses it to nothing.
class TSplitter : public QWidget {
    Q_OBJECT
public:
    explicit TSplitter(QWidget* parent = nullptr);

    // The control whose width the splitter sets (left of it).
    void SetControl(QWidget* control) { Control = control; }
    int MinSize = 30;

    bool Dragging() const { return Line != nullptr; }

signals:
    // After a drag that changed the control's width.
    void Moved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int SizeFor(int parentX) const;
    void EndDrag();

    QWidget* Control = nullptr;
    QWidget* Line = nullptr;
    int PressX = 0;
    int StartSize = 0;
    int MaxSize = 0;
    int NewSize = 0;
};

} // namespace tamvolo
