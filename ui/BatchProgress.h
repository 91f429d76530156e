#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <string>

class QProgressDialog;
class QWidget;

namespace tamvolo {

// The progress of a long batch: nothing for its first half second (a fifth
// of one while the batch is still planned), then a
// modal dialog with the files done of the total, the current name and
// Cancel. While it shows, the window repaints but takes no other command.
class TBatchProgress {
public:
    static constexpr int DelayMs = 500;
    // A batch still being planned after this long is a long one (a plan of a
    // million files takes a second or more): its dialog comes up at once, so
    // the window never looks stopped after Rename for half a second.
    static constexpr int PreparingDelayMs = 200;

    TBatchProgress(QWidget* owner, QString caption);
    ~TBatchProgress();
    TBatchProgress(const TBatchProgress&) = delete;
    TBatchProgress& operator=(const TBatchProgress&) = delete;

    // False once the user has pressed Cancel.
    bool Update(std::size_t done, std::size_t total, const std::string& name);
    bool Shown() const { return Dialog != nullptr; }
    // Before the first file, while the batch is planned: a moving bar once
    // PreparingDelayMs have passed. Called from a running event loop.
    void Preparing();

private:
    // The dialog once delayMs have passed; false while it is not shown.
    bool ShowAfterDelay(int delayMs);

    QWidget* Owner;
    QString Caption;
    QElapsedTimer Started;
    QElapsedTimer LastPaint;
    std::unique_ptr<QProgressDialog> Dialog;
};

} // namespace tamvolo
