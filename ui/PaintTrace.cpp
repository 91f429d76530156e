#include "PaintTrace.h"

#include "FileListBox.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace tamvolo {
namespace {

double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class TPaintTrace : public QObject {
public:
    TPaintTrace(std::FILE* out, TFileListBox* list) : Out(out), List(list) {
        List->viewport()->installEventFilter(this);
        qApp->installEventFilter(this);
    }
    ~TPaintTrace() override { std::fclose(Out); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == List->viewport()) {
            // The filter runs before the paint; a zero timer fires after it and
            // after the window's buffer has gone to the screen.
            QTimer::singleShot(0, this, [this] { Write("painted", List->model()->rowCount()); });
        } else if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
            // Once per key: as it reaches the window, before the focused widget.
            Write("key", 0);
        }
        return false;
    }

private:
    void Write(const char* what, int rows) {
        std::fprintf(Out, "%.6f %s %d\n", MonotonicSeconds(), what, rows);
        std::fflush(Out);
    }

    std::FILE* Out;
    TFileListBox* List;
};

} // namespace

void InstallPaintTraceFromEnvironment(QWidget* mainWindow) {
    const QByteArray path = qgetenv("TAMVOLO_PAINT_TRACE");
    auto* list = mainWindow->findChild<TFileListBox*>();
    if (path.isEmpty() || !list)
        return;
    if (std::FILE* out = std::fopen(path.constData(), "w"))
        new TPaintTrace(out, list); // a child of nothing: lives as long as the program
}

} // namespace tamvolo
