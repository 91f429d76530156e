#include "BatchProgress.h"

#include "FileRoutines.h"

#include <QApplication>
#include <QLocale>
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

bool TBatchProgress::Update(std::size_t done, std::size_t total, const std::string& name) {
    if (!Dialog) {
        if (Started.elapsed() < DelayMs)
            return true;
        Dialog = std::make_unique<QProgressDialog>(Owner);
        Dialog->setWindowTitle(Caption);
        Dialog->setCancelButtonText(
            QCoreApplication::translate("tamvolo::TBatchProgress", "Cancel"));
        Dialog->setWindowModality(Qt::ApplicationModal);
        Dialog->setAutoClose(false);
        Dialog->setAutoReset(false);
        Dialog->setMinimumDuration(0);
        Dialog->setMinimumWidth(420);
        Dialog->show();
    } else if (LastPaint.isValid() && LastPaint.elapsed() < PaintEveryMs) {
        return !Dialog->wasCanceled();
    }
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
