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

// A window showing a scratch folder of n files "IMG_…", with settings from a
// scratch store (the window loads them at its first show), the find prefix
// typed; run(window, dir) is the measured part. Everything goes afterwards.
template <typename Run> void WithPreviewWindow(benchmark::State& state, Run run) {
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
        QApplication::processEvents();
        run(window, dir);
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

void BM_PreviewUpdate(benchmark::State& state) {
    WithPreviewWindow(state, [&state](tamvolo::TMainWindow& window, const std::string&) {
        bool flip = false;
        for (auto _ : state) {
            // One typed character: every file gets another new name.
            window.TxtReplaceMask->setText(flip ? QStringLiteral("Rome_")
                                                : QStringLiteral("Roma_"));
            flip = !flip;
            QApplication::processEvents();
        }
    });
}

// Another program makes or removes one file in the folder while the preview
// is shown; follow(window, name) brings the window up to date.
template <typename Follow> void FolderChangeFollowedBy(benchmark::State& state, Follow follow) {
    WithPreviewWindow(state, [&](tamvolo::TMainWindow& window, const std::string& dir) {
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
            follow(window, added);
            QApplication::processEvents();
        }
    });
}

// The change as the window follows it: the name looked at, the list and the
// folder's index put right, the preview made again and the rows in view
// repainted. The watch's own wait for a burst to end is left out.
void BM_FolderChange(benchmark::State& state) {
    FolderChangeFollowedBy(state, [](tamvolo::TMainWindow& window, const std::string& name) {
        window.FileListBox->FollowFolderChanges({name});
    });
}

// The same change followed by reading the whole folder again, as a watch that
// only says "the folder changed" would have to.
void BM_FolderReread(benchmark::State& state) {
    FolderChangeFollowedBy(state, [](tamvolo::TMainWindow& window, const std::string&) {
        window.FileListBox->RereadFileList();
    });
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

BENCHMARK(BM_DryRun)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewUpdate)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FolderChange)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FolderReread)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
