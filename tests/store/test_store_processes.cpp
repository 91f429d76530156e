/*
 * Runs the STORE_WRITER helper program as separate processes through posix_spawn, then opens the
 * same store file in this process with TRegistryIniFile to check what the writers left behind.
 * StartWriter and WaitFor wrap spawning and reaping, and each test must reap every child it
 * starts. The first test lets two writers save at once and expects every value from both. The
 * second kills a writer at a random moment, over several rounds, and expects a consistent file and
 * a reusable lock after each kill.
 */
#include "StoreTestUtil.h"

#include <chrono>
#include <csignal>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace tamvolo {
namespace {

const QString Ini = "opt/tamvolo/bin/tamvolo.ini";

// args is taken by value so the strings that argv points into stay alive until posix_spawn
// returns. The helper's path is put in front as argv[0], and the array ends in nullptr as exec
// requires. A spawn failure gives -1, which the callers' ASSERT_GT catches.
pid_t StartWriter(std::vector<std::string> args) {
    args.insert(args.begin(), STORE_WRITER);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, STORE_WRITER, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// Blocks until the child ends. A normal exit gives its exit code and a death by signal gives 128
// plus the signal number, as shells report it; SIGKILL (9) gives 137. A failed waitpid gives -1.
int WaitFor(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class StoreProcessTest : public test::StoreTest {};

// Each writer saves keys A0..A59 or B0..B59 under the shared section. One save overwriting the
// other's changes would drop keys, so found would fall short of 2 * 60 = 120.
TEST_F(StoreProcessTest, TwoProcessesSavingAtOnceLoseNoValue) {
    constexpr int Count = 60;
    const std::string file = StorePath().toStdString();
    const pid_t a = StartWriter({file, "share", "A", std::to_string(Count)});
    const pid_t b = StartWriter({file, "share", "B", std::to_string(Count)});
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(WaitFor(a), 0);
    EXPECT_EQ(WaitFor(b), 0);

    TRegistryIniFile store(Ini, StorePath());
    int found = 0;
    for (int i = 0; i < Count; ++i) {
        // The default -1 never equals an index i of 0 or more, so a missing key adds 0 and a
        // present, correct one adds 1.
        found += store.ReadInteger("Shared", QString("A%1").arg(i), -1) == i;
        found += store.ReadInteger("Shared", QString("B%1").arg(i), -1) == i;
    }
    EXPECT_EQ(found, 2 * Count);
}

TEST_F(StoreProcessTest, AProcessKilledWhileSavingLeavesOldOrNewValues) {
    const std::string file = StorePath().toStdString();
    // A fixed seed gives the same sequence of kill delays on every run, so a failing round can be
    // repeated.
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> delayMs(50, 300);
    int last = 0;
    int rounds = 0;
    for (int round = 0; round < 12; ++round) {
        const pid_t pid = StartWriter({file, "count"});
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(pid, SIGKILL);
        // Expecting 137 rather than 0 shows the writer was still running when the kill arrived.
        ASSERT_EQ(WaitFor(pid), 128 + SIGKILL);

        // The killed writer's lock is stale: a new store takes it over and
        // finds a whole file.
        StoreIo().LockWaitMs = 2000;
        TRegistryIniFile store(Ini, StorePath());
        const int counter = store.ReadInteger("Kill", "Counter", 0);
        const int text = store.ReadInteger("Kill", "Text", 0);
        // The counter may stay the same when a kill interrupts a save, but it never goes back.
        EXPECT_GE(counter, last) << "round " << round;
        // Both were saved together: the file holds both or neither.
        EXPECT_EQ(text, counter) << "round " << round;
        // Writing and saving after the takeover shows the store can still be changed, not just
        // read.
        store.WriteInteger("Kill", "Check", round);
        store.UpdateFile();
        EXPECT_EQ(store.ReadInteger("Kill", "Check", -1), round);
        // Counts the rounds where a save finished before the kill, which the check after the loop
        // relies on.
        rounds += counter > last;
        last = counter;
    }
    EXPECT_GE(rounds, 3); // the writer did get to save, so kills hit saves
    // No entry of Dir may have "damaged" in its name after all the kills.
    for (const std::string& n : Dir.names())
        EXPECT_EQ(n.find("damaged"), std::string::npos) << n;
}

} // namespace
} // namespace tamvolo
