#pragma once

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tamvolo {

class TJournal;

// The Undo command's look at the journal, off the GUI thread. Usually it
// takes milliseconds, but the first look at a batch cut off by a crash walks
// the batch's files on the disk (about two seconds at a million files), and
// on FUSE and network folders every look does. Only the newest look is told,
// and only while nothing has made it old since; one that ends within a short
// wait is told before Start returns, so a menu about to show is normally
// right at once.
class TUndoLookRunner {
public:
    // Whether undo has something to offer in the folder open at dirFd; run on
    // a worker. stop is set once the answer is no longer wanted.
    using TLook =
        std::function<bool(const TJournal& journal, int dirFd, const std::atomic<bool>& stop)>;
    // Told on the GUI thread: the folder as Start was given it, and the answer.
    using TTold = std::function<void(const std::string& folder, bool offered)>;

    TUndoLookRunner(const TJournal& journal, TTold told);
    // Tells the looks still running to stop and waits for them: they read
    // the journal and the folder.
    ~TUndoLookRunner();
    TUndoLookRunner(const TUndoLookRunner&) = delete;
    TUndoLookRunner& operator=(const TUndoLookRunner&) = delete;

    // Looks at the folder at path, held open until the look ends; the look
    // before becomes old. Waits up to wait for the answer.
    void Start(const std::string& folder, std::chrono::milliseconds wait);
    // The running look becomes old and is told to stop: a batch or an undo
    // begins, or the command is off for another reason.
    void Drop();
    // A look runs whose answer is still wanted.
    bool Pending() const { return Newest != nullptr; }
    // A worker still runs a look, wanted or old; its end may still be on its
    // way to the GUI thread.
    bool Working() const { return Workers.activeThreadCount() > 0; }

    // The look at the journal itself: ChooseBatchHead.
    static bool LookInJournal(const TJournal& journal, int dirFd, const std::atomic<bool>& stop);
    // The look a worker runs; tests make it slow. Taken at each Start.
    TLook Look = LookInJournal;

private:
    struct TRun;
    void Finished(const std::shared_ptr<TRun>& run);

    const TJournal& Journal;
    TTold Told;
    std::shared_ptr<TRun> Newest;
    // The workers' ends come through its thread's event loop; an end still
    // queued when it goes is dropped with it.
    QObject Receiver;
    // Looks run side by side: a new one never waits for an old one stuck on a
    // slow disk. Waited for before Receiver goes.
    QThreadPool Workers;
};

} // namespace tamvolo
