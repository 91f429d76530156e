// What one keystroke in a prefix field costs while the list shows the preview
// of the next Rename: the dry run over every listed file, the list's preview
// rows, the summary line and the repaint of the rows in view.
#include "BenchApp.h"
#include "BenchDirs.h"
#include "DirectoryListBox.h"
#include "FileListBox.h"
#include "RenamePreview.h"
#include "Tamvolo0.h"
#include "Tamvolo1.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using tamvolo::bench::EnsureApplication;
using tamvolo::bench::MakeScratchDir;
using tamvolo::bench::RemoveTree;

void BM_PreviewUpdate(benchmark::State& state) {
    EnsureApplication();
    char here[4096];
    if (!::getcwd(here, sizeof here))
        std::abort();
    // The window loads its settings at its first show: from a scratch store.
    const std::string config = MakeScratchDir();
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::string dir = MakeScratchDir();
    const int n = int(state.range(0));
    char name[64];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "IMG_%08x_%d.JPG", unsigned(i) * 2654435761u, i);
        ::close(::open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644));
    }
    {
        tamvolo::TMainWindow window;
        window.show();
        QApplication::processEvents();
        window.DirectoryListBox->SetDirectory(dir);
        QApplication::processEvents();
        window.TxtFindMask->setText(QStringLiteral("IMG_"));
        QApplication::processEvents();
        bool flip = false;
        for (auto _ : state) {
            // One typed character: every file gets another new name.
            window.TxtReplaceMask->setText(flip ? QStringLiteral("Rome_")
                                                : QStringLiteral("Roma_"));
            flip = !flip;
            QApplication::processEvents();
        }
        state.counters["listed"] = window.FileListBox->Count();
        window.hide();
        tamvolo::FormShown = false;
    }
    QApplication::processEvents();
    // The window left the process in the listed folder, which goes now.
    if (::chdir(here) != 0)
        std::abort();
    RemoveTree(dir);
    RemoveTree(config);
}

// A file made or removed by another program in a folder of n files, while
// the preview is shown: the name looked at, the list and the folder's index
// put right, the preview made again and the rows in view repainted. The
// watch's own wait for a burst to end is left out.
void BM_FolderChange(benchmark::State& state) {
    EnsureApplication();
    char here[4096];
    if (!::getcwd(here, sizeof here))
        std::abort();
    const std::string config = MakeScratchDir();
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::string dir = MakeScratchDir();
    const int n = int(state.range(0));
    char name[64];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "IMG_%08x_%d.JPG", unsigned(i) * 2654435761u, i);
        ::close(::open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644));
    }
    {
        tamvolo::TMainWindow window;
        window.show();
        QApplication::processEvents();
        window.DirectoryListBox->SetDirectory(dir);
        QApplication::processEvents();
        window.TxtFindMask->setText(QStringLiteral("IMG_"));
        window.TxtReplaceMask->setText(QStringLiteral("Rome_"));
        QApplication::processEvents();
        const std::string added = "IMG_added.JPG";
        const std::string path = dir + "/" + added;
        bool there = false;
        for (auto _ : state) {
            if (there)
                ::unlink(path.c_str());
            else
                ::close(::open(path.c_str(), O_WRONLY | O_CREAT, 0644));
            there = !there;
            window.FileListBox->FollowFolderChanges({added});
            QApplication::processEvents();
        }
        state.counters["listed"] = window.FileListBox->Count();
        window.hide();
        tamvolo::FormShown = false;
    }
    QApplication::processEvents();
    if (::chdir(here) != 0)
        std::abort();
    RemoveTree(dir);
    RemoveTree(config);
}

// The dry run alone, over the same names, without the window.
void BM_DryRun(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<tamvolo::TFolderEntry> folder;
    tamvolo::TRenameInputs in;
    char name[64];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "IMG_%08x_%d.JPG", unsigned(i) * 2654435761u, i);
        folder.push_back({name, ino_t(i + 1), false});
        in.Items.push_back(name);
    }
    // The directory gives its entries in an order of its own, the list shows
    // them sorted: the two orders share nothing.
    std::shuffle(folder.begin(), folder.end(), std::mt19937(42));
    const tamvolo::TFolderIndex index(std::move(folder));
    // The window finds the listed names in the folder once per read.
    const std::vector<std::int32_t> positions = index.PositionsOf(in.Items);
    const std::string dir = MakeScratchDir();
    const tamvolo::TDiskPathLookup lookup(dir);
    in.Directory = dir;
    in.FindPrefix = "IMG_";
    bool flip = false;
    for (auto _ : state) {
        in.ReplacePrefix = flip ? "Rome_" : "Roma_";
        flip = !flip;
        benchmark::DoNotOptimize(tamvolo::PreviewMarks(in, index, lookup, &positions));
    }
    RemoveTree(dir);
}

} // namespace

BENCHMARK(BM_DryRun)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewUpdate)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FolderChange)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
