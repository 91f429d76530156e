// A change another program makes in a folder of a million entries, as the
// file list follows it: the read copied with room for the new entries and
// the folder's index put right, against the index built again whole over
// the same changed read (what the list did before).
#include "FolderSnapshot.h"
#include "NameIndex.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

namespace {

std::shared_ptr<const tamvolo::TFolderSnapshot> BigRead(int n) {
    auto read = std::make_shared<tamvolo::TFolderSnapshot>();
    char name[64];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "IMG_%08x_%d.JPG", unsigned(i) * 2654435761u, i);
        read->Add(name, 1000u + unsigned(i), tamvolo::TEntryKind::File);
    }
    return read;
}

// Three names of a burst: one file removed, two made.
std::shared_ptr<tamvolo::TFolderSnapshot> Changed(const tamvolo::TFolderSnapshot& read) {
    auto changed = tamvolo::TFolderSnapshot::CopyWithRoom(read, 2, 64);
    changed->Kinds[7] = tamvolo::TEntryKind::Gone;
    changed->Add("IMG_new_1.JPG", 1, tamvolo::TEntryKind::File);
    changed->Add("IMG_new_2.JPG", 2, tamvolo::TEntryKind::File);
    return changed;
}

void BM_FollowedIndex(benchmark::State& state) {
    const auto read = BigRead(int(state.range(0)));
    const tamvolo::TFolderIndex before(read);
    for (auto _ : state) {
        const tamvolo::TFolderIndex after(Changed(*read), before);
        benchmark::DoNotOptimize(after.Find("IMG_new_2.JPG"));
    }
}

void BM_RebuiltIndex(benchmark::State& state) {
    const auto read = BigRead(int(state.range(0)));
    for (auto _ : state) {
        const tamvolo::TFolderIndex after(Changed(*read));
        benchmark::DoNotOptimize(after.Find("IMG_new_2.JPG"));
    }
}

} // namespace

BENCHMARK(BM_FollowedIndex)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RebuiltIndex)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
