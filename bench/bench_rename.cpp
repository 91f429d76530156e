// The rename batch against the least any batch must do: one stat and one
// no-replace rename per file.
#include "BenchDirs.h"
#include "RenameBatch.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using tamvolo::bench::MakeScratchDir;
using tamvolo::bench::RemoveTree;

// A fresh directory of n empty files named IMG_000000.JPG and so on.
std::vector<std::string> MakeFiles(const std::string& dir, int n) {
    ::mkdir(dir.c_str(), 0755);
    std::vector<std::string> names;
    names.reserve(std::size_t(n));
    char name[64];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "IMG_%06d.JPG", i);
        const int fd = ::open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644);
        ::close(fd);
        names.emplace_back(name);
    }
    return names;
}

class SilentUi : public tamvolo::TRenameBatchUi {
public:
    tamvolo::TModalResult AskProceed(const std::string&) override { return tamvolo::mrNo; }
    void ShowMessage(const std::string&) override {}
    void RereadFileList() override {}
};

// Times rename(dir, names) once per iteration, each time on a fresh directory
// of the benchmark's number of files with the process inside it, as the file
// browser keeps it. Making and removing the files is not timed.
template <typename Rename> void OverFreshFiles(benchmark::State& state, Rename rename) {
    const std::string root = MakeScratchDir();
    const int n = int(state.range(0));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = root + "/" + std::to_string(round++);
        std::vector<std::string> names = MakeFiles(dir, n);
        (void)::chdir(dir.c_str());
        state.ResumeTiming();
        rename(dir, names);
        state.PauseTiming();
        (void)::chdir(root.c_str());
        RemoveTree(dir);
        state.ResumeTiming();
    }
    RemoveTree(root);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RenameBatch(benchmark::State& state) {
    SilentUi ui;
    tamvolo::TRenameBatch batch(ui);
    OverFreshFiles(state, [&](const std::string& dir, std::vector<std::string>& names) {
        tamvolo::TRenameInputs in;
        in.Items = std::move(names);
        in.Directory = dir;
        in.FindPrefix = "IMG_";
        in.ReplacePrefix = "Rome_";
        batch.RenameFiles(in);
    });
}

void BM_RenameFloor(benchmark::State& state) {
    OverFreshFiles(state, [](const std::string&, std::vector<std::string>& names) {
        struct stat st {};
        for (const std::string& name : names) {
            const std::string newName = "Rome_" + name.substr(4);
            ::fstatat(AT_FDCWD, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
            ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE);
        }
    });
}

} // namespace

BENCHMARK(BM_RenameBatch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenameFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
