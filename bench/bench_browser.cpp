// Reading a directory into the file list, and refreshing the directory list,
// against the least the same result needs: readdir, the same filter and a
// sort with the same collation.
#include "BenchApp.h"
#include "BenchDirs.h"
#include "ChangeDirectory.h"
#include "DirectoryListBox.h"
#include "DirectoryReader.h"
#include "FileListBox.h"
#include "FileMask.h"
#include "NameCollation.h"
#include "ProcessMemory.h"

#include <QApplication>
#include <QLocale>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <map>
#include <numeric>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using tamvolo::bench::EnsureApplication;
using tamvolo::bench::MakeScratchDir;
using tamvolo::bench::RemoveTree;

// n files, every other one matching "*.txt", in a scrambled order of names.
std::string MakeFileDirNow(int n) {
    const std::string dir = MakeScratchDir();
    char name[64];
    for (int i = 0; i < n; ++i) {
        const unsigned k = unsigned(i) * 2654435761u;
        std::snprintf(name, sizeof name, "%s_%08x_%d.%s", (k & 1) ? "Photo" : "scan", k, i,
                      (i % 2) ? "txt" : "dat");
        ::close(::open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644));
    }
    return dir;
}

// The folders of files are made once per size and shared by the read and
// its floor: a million files take long to make.
std::string MakeFileDir(int n) {
    static std::map<int, std::string> made;
    static const bool cleanUp = [] {
        std::atexit([] {
            for (const auto& [count, dir] : made)
                RemoveTree(dir);
        });
        return true;
    }();
    (void)cleanUp;
    auto it = made.find(n);
    if (it == made.end())
        it = made.emplace(n, MakeFileDirNow(n)).first;
    return it->second;
}

// The same sort the list makes, over names in a vector.
void SortNames(std::vector<std::string>& names) {
    std::vector<std::uint32_t> ids(names.size());
    std::iota(ids.begin(), ids.end(), std::uint32_t{0});
    tamvolo::SortByDisplayOrder(ids, [&](std::uint32_t i) { return std::string_view(names[i]); });
    benchmark::DoNotOptimize(ids.data());
}

std::string MakeSubdirDir(int n) {
    const std::string dir = MakeScratchDir();
    char name[64];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "%s_%08x", (i & 1) ? "Album" : "raw",
                      unsigned(i) * 2654435761u);
        ::mkdir((dir + "/" + name).c_str(), 0755);
    }
    return dir;
}

const char* const Mask = "*.txt";

void BM_ListRead(benchmark::State& state) {
    EnsureApplication();
    const std::string dir = MakeFileDir(int(state.range(0)));
    tamvolo::ChangeDirectory(dir);
    tamvolo::TFileListBox list;
    list.SetMask(QString::fromLatin1(Mask));
    list.resize(300, 400);
    list.show();
    QApplication::processEvents();
    long peakKib = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long before = tamvolo::bench::StatusKib("VmRSS:");
        tamvolo::bench::ResetResidentPeak();
        state.ResumeTiming();
        list.RereadFileList();
        // The view lays its items out on the next pass of the event loop.
        QApplication::processEvents();
        benchmark::DoNotOptimize(list.Count());
        state.PauseTiming();
        peakKib = std::max(peakKib, tamvolo::bench::StatusKib("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.counters["listed"] = list.Count();
    // Most memory a read again took beyond what the list held before it: the
    // old rows stay while the new read, its sort and its index are made.
    state.counters["peak_MiB"] = double(peakKib) / 1024;
    // What the list holds per listed file: the folder's read and the rows.
    const auto listing = list.Listing();
    state.counters["held_B_per_file"] =
        double(listing->Folder->MemoryBytes() + listing->Order.capacity() * 4) /
        double(std::max<std::size_t>(listing->Count(), 1));
    list.hide();
    tamvolo::ChangeDirectory("/");
}

void BM_ListFloor(benchmark::State& state) {
    EnsureApplication();
    const std::string dir = MakeFileDir(int(state.range(0)));
    const std::vector<std::string> patterns = tamvolo::SplitMask(Mask);
    std::size_t listed = 0;
    for (auto _ : state) {
        std::vector<std::string> names;
        DIR* d = ::opendir(dir.c_str());
        while (const dirent* e = ::readdir(d)) {
            if (e->d_type == DT_REG && e->d_name[0] != '.' &&
                tamvolo::MatchesAnyPattern(patterns, e->d_name))
                names.emplace_back(e->d_name);
        }
        ::closedir(d);
        SortNames(names);
        listed = names.size();
    }
    state.counters["listed"] = double(listed);
}

void BM_RefreshDirectoryList(benchmark::State& state) {
    EnsureApplication();
    const std::string dir = MakeSubdirDir(int(state.range(0)));
    tamvolo::ChangeDirectory(dir);
    tamvolo::TDirectoryListBox dirs;
    dirs.resize(300, 400);
    dirs.show();
    QApplication::processEvents();
    for (auto _ : state) {
        dirs.RefreshDirectoryList();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dirs.model()->rowCount());
    }
    state.counters["rows"] = dirs.model()->rowCount();
    dirs.hide();
    tamvolo::ChangeDirectory("/");
    RemoveTree(dir);
}

void BM_DirFloor(benchmark::State& state) {
    EnsureApplication();
    const std::string dir = MakeSubdirDir(int(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> names;
        DIR* d = ::opendir(dir.c_str());
        while (const dirent* e = ::readdir(d)) {
            if (e->d_type == DT_DIR && e->d_name[0] != '.')
                names.emplace_back(e->d_name);
        }
        ::closedir(d);
        SortNames(names);
    }
    RemoveTree(dir);
}

// Names as a camera numbers them, in a scrambled order.
std::vector<std::string> CameraNames(int n) {
    std::vector<std::string> names;
    names.reserve(std::size_t(n));
    char name[64];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "IMG_%06u.JPG", (unsigned(i) * 2654435761u) % 1000000u);
        names.emplace_back(name);
    }
    return names;
}

// The list's sort alone, in the C locale (where numbers are compared by the
// program's own natural order), against a plain sort of the folded names.
void BM_SortNames(benchmark::State& state) {
    EnsureApplication();
    QLocale::setDefault(QLocale::c());
    const std::vector<std::string> names = CameraNames(int(state.range(0)));
    for (auto _ : state) {
        const auto sorted = tamvolo::MakeSortedEntries(names);
        benchmark::DoNotOptimize(sorted.data());
    }
    QLocale::setDefault(QLocale::system());
}

void BM_SortFloor(benchmark::State& state) {
    EnsureApplication();
    const std::vector<std::string> names = CameraNames(int(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> folded;
        folded.reserve(names.size());
        for (const std::string& name : names)
            folded.push_back(QString::fromUtf8(name).toCaseFolded().toUtf8().toStdString());
        std::sort(folded.begin(), folded.end());
        benchmark::DoNotOptimize(folded.data());
    }
}

} // namespace

BENCHMARK(BM_SortNames)->Arg(150000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortFloor)->Arg(150000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListRead)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ListFloor)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RefreshDirectoryList)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirFloor)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
