#include "PreviewRunner.h"

#include <QtConcurrent/QtConcurrentRun>

namespace tamvolo {

TPreviewRunner::TPreviewRunner(TDone done) : Done(std::move(done)) {
    QObject::connect(&Watcher, &QFutureWatcherBase::finished, &Watcher, [this] { Finished(); });
}

TPreviewRunner::~TPreviewRunner() {
    Watcher.waitForFinished();
}

void TPreviewRunner::Start(TJob job) {
    auto shared = std::make_shared<const TJob>(std::move(job));
    if (Running) {
        // The running walk's result is old before it comes; the newest job
        // goes next.
        Dropped = true;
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

void TPreviewRunner::Launch(std::shared_ptr<const TJob> job) {
    Running = job;
    Dropped = false;
    Watcher.setFuture(QtConcurrent::run([job] {
        const TDiskPathLookup lookup(job->Inputs.Directory);
        return PreviewMarks(job->Inputs, *job->Folder, lookup, job->Positions.get());
    }));
}

void TPreviewRunner::Finished() {
    const std::shared_ptr<const TJob> job = std::move(Running);
    Running.reset();
    if (Waiting) {
        Launch(std::move(Waiting));
        Waiting.reset();
        return;
    }
    if (Dropped || !job)
        return;
    Done(Watcher.result(), *job);
}

} // namespace tamvolo
