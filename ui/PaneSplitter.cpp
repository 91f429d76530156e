/*
 * A bar whose drag resizes the control to its left. A press records the mouse's x in the parent
 * and the control's width, and puts a pattern line over the bar. Moves shift only that line. The
 * release removes the line, sets the control's width and emits Moved if that width changed. Line
 * also marks a drag in progress, so a second press is ignored.
 */
#include "PaneSplitter.h"

#include <QMouseEvent>
#include <QPainter>

namespace tamvolo {

namespace {

// The line that stands for the splitter's new place during a drag.
class TPatternLine : public QWidget {
public:
    explicit TPatternLine(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QBrush(palette().color(QPalette::WindowText), Qt::Dense4Pattern));
    }
};

} // namespace

TSplitter::TSplitter(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::NoFocus);
}

int TSplitter::SizeFor(int parentX) const {
    int size = StartSize + (parentX - PressX);
    if (size > MaxSize)
        size = MaxSize;
    // With MinSize 30 and StartSize 200, dragging 160 pixels left keeps 40, but 180 left gives 20,
    // which collapses to 0.
    if (size <= MinSize)
        size = 0;
    return size;
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Control || !parentWidget() || Line)
        return;
    PressX = mapToParent(event->position().toPoint()).x();
    StartSize = Control->width();
    NewSize = StartSize;
    // What stays right of the splitter keeps at least MinSize too.
    MaxSize = parentWidget()->width() - Control->x() - width() - MinSize;
    Line = new TPatternLine(parentWidget());
    Line->setGeometry(x(), y(), width(), height());
    Line->show();
    Line->raise();
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!Line)
        return;
    NewSize = SizeFor(mapToParent(event->position().toPoint()).x());
    // The line goes where the bar would stand after the resize: the control's left edge plus the
    // new width.
    Line->move(Control->x() + NewSize, y());
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!Line || event->button() != Qt::LeftButton)
        return;
    NewSize = SizeFor(mapToParent(event->position().toPoint()).x());
    EndDrag();
    if (NewSize != StartSize) {
        Control->resize(NewSize, Control->height());
        emit Moved();
    }
}

void TSplitter::EndDrag() {
    delete Line;
    Line = nullptr;
}

} // namespace tamvolo
