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
        Dialog->setCancelButtonText(QStringLiteral("Cancel"));
        Dialog->setWindowModality(Qt::ApplicationModal);
        Dialog->setAutoClose(false);
        Dialog->setAutoReset(false);
        Dialog->setMinimumDuration(0);
        Dialog->setMinimumWidth(420);
        Dialog->show();
    } else if (LastPaint.isValid() && LastPaint.elapsed() < PaintEveryMs) {
        return !Dialog->wasCanceled();
    }
    const QLocale locale;
    Dialog->setMaximum(int(std::min<std::size_t>(total, INT_MAX)));
    Dialog->setValue(int(std::min<std::size_t>(done, INT_MAX)));
    Dialog->setLabelText(QStringLiteral("%1 of %2 files done\n%3")
                             .arg(locale.toString(qulonglong(done)),
                                  locale.toString(qulonglong(total)), DisplayFileName(name)));
    QApplication::processEvents();
    LastPaint.restart();
    return !Dialog->wasCanceled();
}

} // namespace tamvolo
