#include "PreviewRunner.h"

#include <QtConcurrent/QtConcurrentRun>

namespace tamvolo {

TPreviewRunner::TPreviewRunner(TDone done) : Done(std::move(done)) {
    QObject::connect(&Watcher, &QFutureWatcherBase::finished, &Watcher, [this] { Finished(); });
}

TPreviewRunner::~TPreviewRunner() {
    Stop();
}

void TPreviewRunner::Start(TJob job) {
    auto shared = std::make_shared<const TJob>(std::move(job));
    if (Running) {
        // The running walk's result is old before it comes; the newest job
        // goes next.
        Cancel();
        Waiting = std::move(shared);
        return;
    }
    Launch(std::move(shared));
}

void TPreviewRunner::Cancel() {
    Waiting.reset();
    if (Running)
        Dropped = true;
}

void TPreviewRunner::Stop() {
    Cancel();
    if (!Running)
        return;
    StopRunning->store(true, std::memory_order_relaxed);
    Watcher.waitForFinished();
    Running.reset();
    try {
        TakeResult();
    } catch (...) {
        // What a walk nobody waits for threw is of no use either.
    }
    // Its finished signal may still come: Finished() finds nothing running.
}

void TPreviewRunner::Launch(std::shared_ptr<const TJob> job) {
    Running = job;
    Dropped = false;
    StopRunning = std::make_shared<std::atomic<bool>>(false);
    Watcher.setFuture(QtConcurrent::run([job, stop = StopRunning]() mutable {
        // Let go of when the walk returns, before its end is told: the task
        // itself may outlive the wait for it.
        const std::shared_ptr<const TJob> walked = std::move(job);
        const TDiskPathLookup lookup(walked->Inputs.Directory);
        return PreviewMarks(walked->Inputs, *walked->Folder, lookup, walked->Positions.get(),
                            stop.get());
    }));
}

void TPreviewRunner::Finished() {
    // A finished signal of a walk that Stop() already waited for, told
    // after a newer walk began: that newer one still runs.
    if (!Running || !Watcher.isFinished())
        return;
    const std::shared_ptr<const TJob> job = std::move(Running);
    Running.reset();
    TPreviewMarks marks = TakeResult();
    if (Waiting) {
        Launch(std::move(Waiting));
        Waiting.reset();
        return;
    }
    if (Dropped)
        return;
    Done(std::move(marks), *job);
}

TPreviewMarks TPreviewRunner::TakeResult() {
    QFuture<TPreviewMarks> future = Watcher.future();
    if (!future.isValid() || future.resultCount() == 0)
        return {};
    return future.takeResult();
}

} // namespace tamvolo
