// The rename batch, with and without its journal, and the undo of a batch,
// against the least any batch must do: one stat and one no-replace rename
// per file.
#include "BatchJournal.h"
#include "BenchApp.h"
#include "BenchDirs.h"
#include "FileRoutines.h"
#include "FolderCapabilities.h"
#include "Journal.h"
#include "JournalFormat.h"
#include "ProcessMemory.h"
#include "RenameBatch.h"
#include "RenameRule.h"
#include "Undo.h"
#include "UndoLookRunner.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using tamvolo::bench::MakeScratchDir;
using tamvolo::bench::RemoveTree;
using tamvolo::bench::ResetResidentPeak;
using tamvolo::bench::StatusKib;

struct TFiles {
    std::vector<std::string> Names;
    std::vector<std::uint64_t> Inodes; // as the file list's directory read gives them
};

// A fresh directory of n empty files named IMG_000000.JPG and so on.
TFiles MakeFiles(const std::string& dir, int n) {
    ::mkdir(dir.c_str(), 0755);
    TFiles files;
    files.Names.reserve(std::size_t(n));
    char name[64];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "IMG_%06d.JPG", i);
        const int fd = ::open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644);
        struct stat st {};
        ::fstat(fd, &st);
        ::close(fd);
        files.Names.emplace_back(name);
        files.Inodes.push_back(st.st_ino);
    }
    return files;
}

class SilentUi : public tamvolo::TRenameBatchUi {
public:
    tamvolo::TModalResult AskProceed(const QString&) override { return tamvolo::mrNo; }
    void ShowMessage(const QString&) override {}
    void RereadFileList() override {}
};

// Times rename(dir, names) once per iteration, each time on a fresh directory
// of the benchmark's number of files with the process inside it, as the file
// browser keeps it. Making, syncing and removing the files is not timed.
template <typename Rename, typename Prepare>
void OverFreshFiles(benchmark::State& state, Rename rename, Prepare prepare) {
    const std::string root = MakeScratchDir();
    const int n = int(state.range(0));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = root + "/" + std::to_string(round++);
        TFiles files = MakeFiles(dir, n);
        (void)::chdir(dir.c_str());
        prepare(dir, files);
        // Written out first, so that the flush of the files just made does
        // not fall into the timed part of one run and not another.
        const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::syncfs(dirFd);
        ::close(dirFd);
        state.ResumeTiming();
        rename(dir, files);
        state.PauseTiming();
        (void)::chdir(root.c_str());
        RemoveTree(dir);
        state.ResumeTiming();
    }
    RemoveTree(root);
    state.SetItemsProcessed(state.iterations() * n);
}

template <typename Rename> void OverFreshFiles(benchmark::State& state, Rename rename) {
    OverFreshFiles(state, rename, [](const std::string&, TFiles&) {});
}

void RunBatch(tamvolo::TRenameBatch& batch, const std::string& dir, TFiles& files) {
    tamvolo::TRenameInputs in;
    in.Items = std::move(files.Names);
    in.Inodes = std::move(files.Inodes);
    in.Directory = dir;
    in.FindPrefix = "IMG_";
    in.ReplacePrefix = "Rome_";
    batch.RenameFiles(in);
}

// A batch as the window runs it: its plan journalled and synced first, into
// a scratch journal directory of its own.
struct TJournalledBatch {
    SilentUi Ui;
    std::string StateDir = MakeScratchDir();
    tamvolo::TJournal Journal{StateDir};
    tamvolo::TBatchJournal Recorder{Journal};
    tamvolo::TRenameBatch Batch{Ui};

    TJournalledBatch() { Batch.Observer = &Recorder; }
    ~TJournalledBatch() { RemoveTree(StateDir); }
};

void BM_RenameBatch(benchmark::State& state) {
    TJournalledBatch j;
    OverFreshFiles(state,
                   [&](const std::string& dir, TFiles& files) { RunBatch(j.Batch, dir, files); });
}

void BM_RenameBatchWithoutJournal(benchmark::State& state) {
    SilentUi ui;
    tamvolo::TRenameBatch batch(ui);
    OverFreshFiles(state,
                   [&](const std::string& dir, TFiles& files) { RunBatch(batch, dir, files); });
}

void BM_RenameFloor(benchmark::State& state) {
    OverFreshFiles(state, [](const std::string&, TFiles& files) {
        struct stat st {};
        for (const std::string& name : files.Names) {
            const std::string newName = "Rome_" + name.substr(4);
            ::fstatat(AT_FDCWD, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
            ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE);
        }
    });
}

// Where a file system has no no-replace rename (bindfs and ntfs-3g through
// FUSE), the two safe ways the batch can take, file by file, against what
// perl rename does there (a look, then a plain rename that would replace).
// Meant for a scratch folder on such a mount: TMPDIR=<mount> tamvolo_bench
// --benchmark_filter=ByMethod. On a disk with a no-replace rename both run
// as they would on FUSE.
void RenameByMethod(benchmark::State& state, tamvolo::TRenameMethod method) {
    OverFreshFiles(state, [&](const std::string& dir, TFiles& files) {
        const int dirFd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        tamvolo::TFolderCapabilities caps = tamvolo::FolderCapabilitiesAt(dirFd);
        caps.NoReplaceRename = caps.RenameNeverReplaces = false;
        caps.ExclusiveCreate = method == tamvolo::TRenameMethod::Placeholder;
        caps.HardLinks = caps.LinkedNamesShareInode = true;
        if (tamvolo::RenameMethodFor(caps) != method)
            state.SkipWithError("the method cannot be chosen");
        for (const std::string& name : files.Names)
            if (!tamvolo::RenameFileAt(dirFd, name, dirFd, "Rome_" + name.substr(4), caps))
                state.SkipWithError("a rename failed");
        ::close(dirFd);
    });
}
void BM_RenameByMethodPlaceholder(benchmark::State& state) {
    RenameByMethod(state, tamvolo::TRenameMethod::Placeholder);
}
void BM_RenameByMethodLink(benchmark::State& state) {
    RenameByMethod(state, tamvolo::TRenameMethod::Link);
}
void BM_RenameByMethodLookThenReplace(benchmark::State& state) {
    OverFreshFiles(state, [](const std::string&, TFiles& files) {
        struct stat st {};
        for (const std::string& name : files.Names) {
            const std::string newName = "Rome_" + name.substr(4);
            if (::fstatat(AT_FDCWD, newName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                ::rename(name.c_str(), newName.c_str());
        }
    });
}

// A plan of n files IMG_000000.JPG ... to be named Rome_..., in an empty
// scratch folder and a scratch journal directory of its own.
struct TPlanToJournal {
    std::string StateDir = MakeScratchDir();
    std::string Dir = MakeScratchDir();
    tamvolo::TJournal Journal{StateDir};
    tamvolo::TRenameInputs In;
    tamvolo::TPlan Plan;
    int DirFd = ::open(Dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);

    explicit TPlanToJournal(int n) {
        In.Directory = Dir;
        In.FindPrefix = "IMG_";
        In.ReplacePrefix = "Rome_";
        char name[64];
        for (int i = 0; i < n; ++i) {
            std::snprintf(name, sizeof name, "IMG_%06d.JPG", i);
            In.Items.push_back(name);
            Plan.Add(std::size_t(i), 1000u + unsigned(i));
        }
    }
    ~TPlanToJournal() {
        ::close(DirFd);
        RemoveTree(Dir);
        RemoveTree(StateDir);
    }
};

// Times step (a plan's journal written and synced, then its end mark), with
// the most memory one step took beyond what the process held before it.
template <typename Step> void JournalStep(benchmark::State& state, Step step) {
    TPlanToJournal p(int(state.range(0)));
    long peakKib = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long before = StatusKib("VmRSS:");
        ResetResidentPeak();
        state.ResumeTiming();
        if (!step(p))
            state.SkipWithError(std::strerror(errno));
        state.PauseTiming();
        peakKib = std::max(peakKib, StatusKib("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = double(peakKib) / 1024;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The journal alone: a batch's plan written and synced, then its end mark,
// with no file renamed; what the journal adds to a batch. The plan is
// written in pieces as it is encoded.
void BM_JournalPlan(benchmark::State& state) {
    JournalStep(state, [](TPlanToJournal& p) {
        tamvolo::TBatchJournal recorder(p.Journal);
        std::string reason;
        if (!recorder.Planned(p.In, p.DirFd, p.Plan, reason))
            return false;
        recorder.Ended(p.Plan.size(), p.Plan.size(), {});
        return true;
    });
}

// The same plan encoded whole into one buffer first, then written: how the
// journal was written before it went in pieces, for comparison.
void BM_JournalPlanOneBuffer(benchmark::State& state) {
    JournalStep(state, [](TPlanToJournal& p) {
        struct stat st {};
        ::fstat(p.DirFd, &st);
        tamvolo::TJournalBatch head;
        head.Folder = p.Dir;
        head.Device = st.st_dev;
        head.FolderInode = st.st_ino;
        std::size_t nameBytes = 0;
        for (const tamvolo::TPlannedRename& r : p.Plan)
            nameBytes += 2 * p.In.Items[r.Item].size() + p.In.ReplacePrefix.size();
        tamvolo::TJournalEncoder encoder(head, p.Plan.size(), nameBytes);
        std::string newName;
        for (std::size_t k = 0; k < p.Plan.size(); ++k) {
            const std::string_view name = p.In.Items[p.Plan[k].Item];
            tamvolo::NewNameInto(p.In, name, newName);
            encoder.AddFile(p.Plan[k].Inode, name, newName, p.Plan.LookOf(k));
        }
        if (!p.Journal.Begin(encoder.Take(), head.Device, head.FolderInode))
            return false;
        return p.Journal.End(p.Plan.size(), p.Plan.size());
    });
}

// Undo of a whole batch, from reading the journal to the last file back.
void BM_UndoBatch(benchmark::State& state) {
    TJournalledBatch j;
    std::size_t restored = 0;
    OverFreshFiles(
        state,
        [&](const std::string& dir, TFiles&) {
            const int dirFd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            auto choice = tamvolo::ChooseBatch(j.Journal, dirFd);
            if (choice.Batch) {
                tamvolo::TUndo undo(*choice.Batch, dirFd);
                restored = undo.Run().Restored;
                j.Journal.MarkUndone(*choice.Batch);
            }
            ::close(dirFd);
        },
        [&](const std::string& dir, TFiles& files) { RunBatch(j.Batch, dir, files); });
    if (restored != std::size_t(state.range(0)))
        state.SkipWithError("undo left files behind");
}

// How the batch of a journal to look at stands.
enum class TJournalState {
    Ended,       // ran to its end, every file renamed; no file on the disk
    CutOffEarly, // cut off by a crash; its first file gone from the disk
    CutOffNone,  // cut off; every file still under its old name
    CutOffLate,  // cut off; only its last file under its new name
};

// The journal of a batch of n files, alone in a scratch journal directory,
// for a scratch folder: what the Undo command looks at after a batch of a
// million files, or after a crash cut one off.
struct TLookedAtJournal {
    std::string StateDir = MakeScratchDir();
    std::string Folder = MakeScratchDir();
    tamvolo::TJournal Journal{StateDir};
    int FolderFd = ::open(Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);

    TLookedAtJournal(std::size_t n, TJournalState state) {
        struct stat st {};
        ::fstat(FolderFd, &st);
        tamvolo::TJournalBatch head;
        head.Folder = Folder;
        head.Device = st.st_dev;
        head.FolderInode = st.st_ino;
        tamvolo::TJournalEncoder encoder(head, n, n * 27);
        const bool onDisk =
            state == TJournalState::CutOffNone || state == TJournalState::CutOffLate;
        char oldName[32], newName[32];
        for (std::size_t i = 0; i < n; ++i) {
            std::snprintf(oldName, sizeof oldName, "IMG_%06zu.JPG", i);
            std::snprintf(newName, sizeof newName, "Rome_%06zu.JPG", i);
            std::uint64_t inode = 1000 + i;
            if (onDisk) {
                const int fd = ::openat(FolderFd, oldName, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                struct stat file {};
                ::fstat(fd, &file);
                ::close(fd);
                inode = file.st_ino;
                if (state == TJournalState::CutOffLate && i + 1 == n)
                    ::renameat(FolderFd, oldName, FolderFd, newName);
            }
            encoder.AddFile(inode, oldName, newName);
        }
        std::string bytes = encoder.Take();
        if (state == TJournalState::Ended)
            bytes += tamvolo::EncodeEndMark(n, n);
        tamvolo::TJournal writer(StateDir);
        writer.Begin(bytes, st.st_dev, st.st_ino);
        // Older than a second, as a folder is when it is looked at again.
        ::sleep(2);
    }
    ~TLookedAtJournal() {
        ::close(FolderFd);
        RemoveTree(StateDir);
        RemoveTree(Folder);
    }
};

// The Undo command's look at the journal, one way or the other, with the
// most memory one look took beyond what the process held before it (the
// kernel's resident peak, reset before each look). Each look is a first one
// (a journal object of its own) unless again.
template <typename Choose>
void UndoChoice(benchmark::State& state, TJournalState journalState, bool again, Choose choose) {
    const TLookedAtJournal journal(std::size_t(state.range(0)), journalState);
    const auto wanted = journalState == TJournalState::CutOffNone
                            ? tamvolo::TUndoChoice::TKind::Nothing
                            : tamvolo::TUndoChoice::TKind::Ready;
    long peakKib = 0;
    if (again)
        choose(journal.Journal, journal.FolderFd);
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<tamvolo::TJournal> fresh;
        if (!again)
            fresh.emplace(journal.StateDir);
        const long before = StatusKib("VmRSS:");
        ResetResidentPeak();
        state.ResumeTiming();
        const tamvolo::TUndoChoice choice =
            choose(again ? journal.Journal : *fresh, journal.FolderFd);
        if (choice.Kind != wanted)
            state.SkipWithError("not the choice the journal asks for");
        state.PauseTiming();
        peakKib = std::max(peakKib, StatusKib("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = double(peakKib) / 1024;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

tamvolo::TUndoChoice WithFiles(const tamvolo::TJournal& j, int fd) {
    return tamvolo::ChooseBatch(j, fd);
}
tamvolo::TUndoChoice EndMarkOnly(const tamvolo::TJournal& j, int fd) {
    return tamvolo::ChooseBatchHead(j, fd);
}

void BM_UndoChoiceWithFiles(benchmark::State& state) {
    UndoChoice(state, TJournalState::Ended, false, WithFiles);
}
void BM_UndoChoiceEndMarkOnly(benchmark::State& state) {
    UndoChoice(state, TJournalState::Ended, false, EndMarkOnly);
}
// The same file looked at again, as at the next read of the list.
void BM_UndoChoiceEndMarkOnlyAgain(benchmark::State& state) {
    UndoChoice(state, TJournalState::Ended, true, EndMarkOnly);
}

// A batch cut off by a crash: range(1) says where its files stand (a
// TJournalState).
void BM_UndoChoiceCutOffWithFiles(benchmark::State& state) {
    UndoChoice(state, TJournalState(state.range(1)), false, WithFiles);
}
void BM_UndoChoiceCutOffEndMarkOnly(benchmark::State& state) {
    UndoChoice(state, TJournalState(state.range(1)), false, EndMarkOnly);
}
void BM_UndoChoiceCutOffEndMarkOnlyAgain(benchmark::State& state) {
    UndoChoice(state, TJournalState(state.range(1)), true, EndMarkOnly);
}

// The Undo command's first look at a journal as the window runs it: the
// time the GUI thread spends in it (the iteration's time: the start of the
// look on a worker and the short wait for its answer) beside the time the
// look takes to its answer (look_ms), which the GUI thread spent whole while
// it looked itself. range(1) is a TJournalState.
void BM_UndoCommandLookGuiThread(benchmark::State& state) {
    tamvolo::bench::EnsureApplication();
    const TJournalState journalState = TJournalState(state.range(1));
    const TLookedAtJournal journal(std::size_t(state.range(0)), journalState);
    const bool wanted = journalState != TJournalState::CutOffNone;
    double lookSeconds = 0;
    for (auto _ : state) {
        const tamvolo::TJournal fresh(journal.StateDir);
        std::optional<bool> told;
        tamvolo::TUndoLookRunner runner(fresh,
                                        [&](const std::string&, bool offered) { told = offered; });
        using TClock = std::chrono::steady_clock;
        const TClock::time_point start = TClock::now();
        runner.Start(journal.Folder, std::chrono::milliseconds(40));
        const TClock::time_point returned = TClock::now();
        while (!told)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const TClock::time_point answered = TClock::now();
        state.SetIterationTime(std::chrono::duration<double>(returned - start).count());
        lookSeconds += std::chrono::duration<double>(answered - start).count();
        if (*told != wanted)
            state.SkipWithError("not the answer the journal asks for");
    }
    state.counters["look_ms"] = benchmark::Counter(lookSeconds * 1000 / double(state.iterations()));
}

// The window closed while its first look at a cut-off batch of range(0)
// files runs, range(1) ms after the look began: how long the close waits
// for the look, told to stop, to end.
void BM_UndoCommandLookStoppedAtClose(benchmark::State& state) {
    tamvolo::bench::EnsureApplication();
    const TLookedAtJournal journal(std::size_t(state.range(0)), TJournalState::CutOffNone);
    for (auto _ : state) {
        const tamvolo::TJournal fresh(journal.StateDir);
        std::optional<tamvolo::TUndoLookRunner> runner;
        runner.emplace(fresh, [](const std::string&, bool) {});
        runner->Start(journal.Folder, std::chrono::milliseconds(0));
        ::usleep(useconds_t(state.range(1) * 1000));
        if (!runner->Pending())
            state.SkipWithError("the look ended before the close");
        using TClock = std::chrono::steady_clock;
        const TClock::time_point start = TClock::now();
        runner.reset();
        state.SetIterationTime(std::chrono::duration<double>(TClock::now() - start).count());
    }
}

} // namespace

BENCHMARK(BM_UndoChoiceWithFiles)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UndoChoiceEndMarkOnly)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UndoChoiceEndMarkOnlyAgain)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The first file gone at a million files (no file need be made); none
// renamed at 100,000 and 1,000,000 files made in the folder, and only the
// last at 100,000.
void CutOffCases(benchmark::internal::Benchmark* b) {
    b->Args({1000000, int(TJournalState::CutOffEarly)})
        ->Args({100000, int(TJournalState::CutOffNone)})
        ->Args({1000000, int(TJournalState::CutOffNone)})
        ->Args({100000, int(TJournalState::CutOffLate)})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
BENCHMARK(BM_UndoChoiceCutOffWithFiles)->Apply(CutOffCases);
BENCHMARK(BM_UndoChoiceCutOffEndMarkOnly)->Apply(CutOffCases);
BENCHMARK(BM_UndoChoiceCutOffEndMarkOnlyAgain)->Apply(CutOffCases);
BENCHMARK(BM_UndoCommandLookGuiThread)
    ->Args({1000000, int(TJournalState::Ended)})
    ->Args({1000000, int(TJournalState::CutOffNone)})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_UndoCommandLookStoppedAtClose)
    ->Args({1000000, 20})
    ->Args({1000000, 500})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_RenameBatch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenameBatchWithoutJournal)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_JournalPlan)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_JournalPlanOneBuffer)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_UndoBatch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenameFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenameByMethodPlaceholder)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenameByMethodLink)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenameByMethodLookThenReplace)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
