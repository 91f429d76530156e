#pragma once

#include "RenamePreview.h"

#include <QFutureWatcher>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tamvolo {

// The dry run of a long list, walked off the GUI thread so that typing never
// waits for it. One walk runs at a time; a job given meanwhile waits, and a
// newer one replaces it, so only the latest typing is walked and told.
class TPreviewRunner {
public:
    struct TJob {
        TRenameInputs Inputs; // its Items view the list's rows, shared, not copied
        std::shared_ptr<const TFolderIndex> Folder;
        std::shared_ptr<const std::vector<std::int32_t>> Positions;
    };
    // Told on the GUI thread with the marks of the latest job and that job.
    using TDone = std::function<void(TPreviewMarks marks, const TJob& job)>;

    explicit TPreviewRunner(TDone done);
    // Waits for a walk that still runs: it reads what the job holds.
    ~TPreviewRunner();
    TPreviewRunner(const TPreviewRunner&) = delete;
    TPreviewRunner& operator=(const TPreviewRunner&) = delete;

    void Start(TJob job);
    // Nothing of the running and waiting jobs is told any more. The running
    // walk goes on to its end (stopping it at every keystroke held typing
    // up: each stop hands the GUI thread a finished walk and starts another).
    void Cancel();
    // Cancel, tell the running walk to stop, and wait until it has ended and
    // let go of what its job holds (the read of the rows it walked, its
    // marks so far): for a batch and the read after it.
    void Stop();
    bool Busy() const { return Running != nullptr; }

private:
    void Launch(std::shared_ptr<const TJob> job);
    void Finished();
    // The result the watcher's future keeps, as large as the marks shown.
    TPreviewMarks TakeResult();

    TDone Done;
    QFutureWatcher<TPreviewMarks> Watcher;
    std::shared_ptr<const TJob> Running;
    std::shared_ptr<const TJob> Waiting;
    std::shared_ptr<std::atomic<bool>> StopRunning; // read by the running walk
    bool Dropped = false;                           // the running walk's result is no longer wanted
};

} // namespace tamvolo
