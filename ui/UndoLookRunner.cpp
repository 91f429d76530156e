#include "UndoLookRunner.h"

#include "OwnedFd.h"
#include "Undo.h"

#include <condition_variable>
#include <fcntl.h>
#include <mutex>

namespace tamvolo {

struct TUndoLookRunner::TRun {
    std::string Folder;
    std::atomic<bool> Stop{false};
    // The worker's answer, waited for on the GUI thread.
    std::mutex Lock;
    std::condition_variable Ended;
    bool Done = false;
    bool Offered = false;
    // GUI thread only.
    bool Told = false;
};

TUndoLookRunner::TUndoLookRunner(const TJournal& journal, TTold told)
    : Journal(journal), Told(std::move(told)) {
    // An old look ends at its next file record, but one on a folder that does
    // not answer (a network gone away) may hold its thread long: a few more,
    // so that the looks after it still run.
    Workers.setMaxThreadCount(4);
}

bool TUndoLookRunner::LookInJournal(const TJournal& journal, int dirFd,
                                    const std::atomic<bool>& stop) {
    return ChooseBatchHead(journal, dirFd, &stop).Kind != TUndoChoice::TKind::Nothing;
}

TUndoLookRunner::~TUndoLookRunner() {
    Drop();
    // Looks not begun are let go of unrun; those begun stop at their next
    // file record (or after the read of the folder they are in).
    Workers.clear();
    Workers.waitForDone();
}

void TUndoLookRunner::Start(const std::string& folder, std::chrono::milliseconds wait) {
    Drop();
    // The journal knows a folder's batches by its device and inode, whatever
    // path leads to it: the folder as it is now, held until the look ends.
    auto dir =
        std::make_shared<const TOwnedFd>(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir->IsOpen()) {
        Told(folder, false);
        return;
    }
    auto run = std::make_shared<TRun>();
    run->Folder = folder;
    Newest = run;
    Workers.start([this, run, dir, look = Look] {
        // A look that fails leaves the command on: Undo itself then says why.
        bool offered = true;
        try {
            if (!run->Stop.load(std::memory_order_relaxed))
                offered = look(Journal, dir->Get(), run->Stop);
        } catch (...) {
        }
        {
            const std::lock_guard lock(run->Lock);
            run->Done = true;
            run->Offered = offered;
        }
        run->Ended.notify_all();
        QMetaObject::invokeMethod(
            &Receiver, [this, run] { Finished(run); }, Qt::QueuedConnection);
    });
    bool ended;
    {
        std::unique_lock lock(run->Lock);
        ended = run->Ended.wait_for(lock, wait, [&] { return run->Done; });
    }
    if (ended)
        Finished(run);
}

void TUndoLookRunner::Drop() {
    if (!Newest)
        return;
    Newest->Stop.store(true, std::memory_order_relaxed);
    Newest.reset();
}

void TUndoLookRunner::Finished(const std::shared_ptr<TRun>& run) {
    // An old look, or one told already when its wait ended.
    if (run != Newest || run->Told)
        return;
    run->Told = true;
    Newest.reset();
    bool offered;
    {
        const std::lock_guard lock(run->Lock);
        offered = run->Offered;
    }
    Told(run->Folder, offered);
}

} // namespace tamvolo
