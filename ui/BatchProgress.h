#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <string>

class QProgressDialog;
class QWidget;

namespace tamvolo {

// The progress of a long batch: nothing for its first half second, then a
// modal dialog with the files done of the total, the current name and
// Cancel. While it shows, the window repaints but takes no other command.
class TBatchProgress {
public:
    static constexpr int DelayMs = 500;

    TBatchProgress(QWidget* owner, QString caption);
    ~TBatchProgress();
    TBatchProgress(const TBatchProgress&) = delete;
    TBatchProgress& operator=(const TBatchProgress&) = delete;

    // False once the user has pressed Cancel.
    bool Update(std::size_t done, std::size_t total, const std::string& name);
    bool Shown() const { return Dialog != nullptr; }
    // Before the first file, while the batch is planned: a moving bar once
    // the delay has passed. Called from a running event loop.
    void Preparing();

private:
    // The dialog once the delay has passed; false while it is not shown.
    bool ShowAfterDelay();

    QWidget* Owner;
    QString Caption;
    QElapsedTimer Started;
    QElapsedTimer LastPaint;
    std::unique_ptr<QProgressDialog> Dialog;
};

} // namespace tamvolo
