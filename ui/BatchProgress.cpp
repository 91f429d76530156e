#include "BatchProgress.h"

#include "FileRoutines.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>

namespace tamvolo {
namespace {
// Often enough to look alive and answer Cancel at once; rarely enough that
// drawing costs the batch next to nothing.
constexpr int PaintEveryMs = 50;
} // namespace

TBatchProgress::TBatchProgress(QWidget* owner, QString caption)
    : Owner(owner), Caption(std::move(caption)) {
    Started.start();
}

TBatchProgress::~TBatchProgress() = default;

bool TBatchProgress::ShowAfterDelay(int delayMs) {
    if (Dialog)
        return true;
    if (Started.elapsed() < delayMs)
        return false;
    Dialog = std::make_unique<QProgressDialog>(Owner);
    Dialog->setWindowTitle(Caption);
    Dialog->setCancelButtonText(QCoreApplication::translate("tamvolo::TBatchProgress", "Cancel"));
    Dialog->setWindowModality(Qt::ApplicationModal);
    Dialog->setAutoClose(false);
    Dialog->setAutoReset(false);
    Dialog->setMinimumDuration(0);
    Dialog->setMinimumWidth(420);
    Dialog->show();
    return true;
}

void TBatchProgress::Preparing() {
    const bool wasShown = Dialog != nullptr;
    if (!ShowAfterDelay(PreparingDelayMs) ||
        (wasShown && LastPaint.isValid() && LastPaint.elapsed() < PaintEveryMs))
        return;
    // No maximum: the bar moves without telling how far.
    Dialog->setMaximum(0);
    Dialog->setValue(0);
    Dialog->setLabelText(
        QCoreApplication::translate("tamvolo::TBatchProgress", "Preparing the batch"));
    LastPaint.restart();
}

bool TBatchProgress::Update(std::size_t done, std::size_t total, const std::string& name) {
    const bool wasShown = Dialog != nullptr;
    if (!ShowAfterDelay(DelayMs)) {
        // A plan made quickly leaves the renames most of the delay: the
        // window keeps painting meanwhile, and input waits for the dialog.
        if (!LastPaint.isValid() || LastPaint.elapsed() >= PaintEveryMs) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            LastPaint.restart();
        }
        return true;
    }
    if (wasShown && LastPaint.isValid() && LastPaint.elapsed() < PaintEveryMs)
        return !Dialog->wasCanceled();
    Dialog->setMaximum(int(std::min<std::size_t>(total, INT_MAX)));
    Dialog->setValue(int(std::min<std::size_t>(done, INT_MAX)));
    // %L: the counts in the locale's digit grouping.
    Dialog->setLabelText(
        QCoreApplication::translate("tamvolo::TBatchProgress", "%L1 of %L2 files done\n%3")
            .arg(qulonglong(done))
            .arg(qulonglong(total))
            .arg(DisplayFileName(name)));
    QApplication::processEvents();
    LastPaint.restart();
    return !Dialog->wasCanceled();
}

} // namespace tamvolo
