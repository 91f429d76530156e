// Freed memory goes back to the system where the program says so, and the
// window's threads share one heap. Both run in a child: the heap's state
// and its settings are the whole process's.
#include "FreedMemory.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tamvolo;

namespace {

long ResidentKiB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The exit status of body run in a forked child: 0 for true.
int InChild(bool (*body)()) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body() ? 0 : 1);
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// 64 MiB of small blocks freed, one kept at the end so that the heap's top
// is not given back by free itself: only the trim returns the rest.
TEST(FreedMemory, ReturnsFreedBlocksInTheMiddleOfTheHeap) {
    EXPECT_EQ(InChild([] {
                  std::vector<char*> blocks;
                  for (int i = 0; i < 64 * 256; ++i) {
                      blocks.push_back(static_cast<char*>(std::malloc(4000)));
                      std::fill(blocks.back(), blocks.back() + 4000, char(i));
                  }
                  for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
                      std::free(blocks[i]);
                  const long before = ResidentKiB();
                  ReturnFreedMemory();
                  const long after = ResidentKiB();
                  std::fprintf(stderr, "resident %ld KiB, after the trim %ld KiB\n", before, after);
                  std::free(blocks.back());
                  return before - after > 32 * 1024;
              }),
              0);
}

int HeapsListed() {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    ::malloc_info(0, out);
    std::fclose(out);
    const std::string info(text, size);
    std::free(text);
    int heaps = 0;
    for (std::size_t at = info.find("<heap nr="); at != std::string::npos;
         at = info.find("<heap nr=", at + 1))
        ++heaps;
    return heaps;
}

// Threads allocating at once: one heap, as malloc_info lists them. A child
// of a process whose earlier threads made heaps already could reuse those,
// and tells nothing (CTest runs each test in a process of its own).
TEST(FreedMemory, ThreadsShareOneHeap) {
    const int status = InChild([] {
        if (HeapsListed() != 1)
            ::_exit(2);
        ShareOneHeapAcrossThreads();
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([] {
                std::vector<void*> blocks;
                for (int i = 0; i < 20000; ++i)
                    blocks.push_back(std::malloc(100));
                for (void* b : blocks)
                    std::free(b);
            });
        for (std::thread& t : threads)
            t.join();
        const int heaps = HeapsListed();
        std::fprintf(stderr, "heaps: %d\n", heaps);
        return heaps == 1;
    });
    if (status == 2)
        GTEST_SKIP() << "earlier tests in this process made heaps of their own";
    EXPECT_EQ(status, 0);
}
