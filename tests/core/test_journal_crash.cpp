// A batch of 100,000 files killed with SIGKILL at random moments: each time,
// undo puts every file back under its old name with its content unchanged.

#include "BatchJournal.h"
#include "Journal.h"
#include "RenameBatch.h"
#include "TempDir.h"
#include "Undo.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

using namespace tamvolo;
using tamvolo::test::TempDir;

namespace {

// Sets both how many files SetUp writes and how many items each batch gets; a larger count
// lengthens the timed run that the kill moments are drawn from.
constexpr int FileCount = 100000;

// Answers No to any proceed question and drops messages and rereads, so the batch runs in the
// child without dialogs.
class SilentUi : public TRenameBatchUi {
public:
    TModalResult AskProceed(const QString&) override { return mrNo; }
    void ShowMessage(const QString&) override {}
    void RereadFileList() override {}
};

// Zero-pads the index to six digits so every name up to 99999 has the same width and the names
// sort in index order; 7 gives IMG_000007.JPG.
std::string OldName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%06d.JPG", i);
    return name;
}

// Text and length both vary with i, so a file under another's name shows in its checksum; 100
// gives "photo 100" and three '#', since 100 % 97 is 3.
std::string Content(int i) {
    return "photo " + std::to_string(i) + std::string(std::size_t(i % 97), '#');
}

std::uint32_t Checksum(const std::string& bytes) {
    return std::uint32_t(
        ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

// Runs the whole batch in a child; returns its pid at once.
pid_t StartBatch(const std::string& dir, const std::string& journalDir) {
    // The parent gets the child's pid back at once; only the child goes on to chdir and run the
    // batch.
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    if (::chdir(dir.c_str()) != 0)
        ::_exit(2);
    SilentUi ui;
    TJournal journal(journalDir);
    // The recorder is the batch's observer and writes into a journal in journalDir, the folder
    // UndoLastBatch reads back.
    TBatchJournal recorder(journal);
    TRenameBatch batch(ui);
    batch.Observer = &recorder;
    TRenameInputs in;
    in.Items.reserve(FileCount);
    for (int i = 0; i < FileCount; ++i)
        in.Items.push_back(OldName(i));
    in.Directory = dir;
    in.FindPrefix = "IMG_";
    in.ReplacePrefix = "Rome_";
    // After the batch the child ends with _exit, skipping the exit handlers and stdio flushes of
    // the test process it was forked from.
    batch.RenameFiles(in);
    ::_exit(0);
}

class JournalCrashTest : public ::testing::Test {
protected:
    TempDir dir;
    TempDir state;
    std::vector<std::uint32_t> sums;

    void SetUp() override {
        sums.reserve(FileCount);
        for (int i = 0; i < FileCount; ++i) {
            dir.write(OldName(i), Content(i));
            sums.push_back(Checksum(Content(i)));
        }
    }

    // Every old name back, nothing else in the folder, every content the same.
    void ExpectAllBack() {
        // A count equal to FileCount means no renamed or temporary file is left beside the old
        // names; the loop stops after five bad files.
        EXPECT_EQ(dir.names().size(), std::size_t(FileCount));
        int wrong = 0;
        for (int i = 0; i < FileCount && wrong < 5; ++i) {
            if (Checksum(dir.read(OldName(i))) != sums[std::size_t(i)]) {
                ADD_FAILURE() << OldName(i) << " not back or changed";
                ++wrong;
            }
        }
    }

    void UndoLastBatch() {
        const int dirFd = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(dirFd, 0);
        const TJournal journal(state.path());
        TUndoChoice choice = ChooseBatch(journal, dirFd);
        ASSERT_NE(choice.Kind, TUndoChoice::TKind::Running) << "the killed batch holds nothing";
        ASSERT_NE(choice.Kind, TUndoChoice::TKind::Unreadable) << choice.Problem;
        if (choice.Kind == TUndoChoice::TKind::Nothing) {
            ::close(dirFd);
            return; // killed before its plan was whole, or before its first rename
        }
        TUndo undo(*choice.Batch, dirFd);
        // Every journaled entry must read back, and every counted one must be restored with none
        // skipped.
        EXPECT_EQ(undo.Unread(), 0u);
        const TUndoResult r = undo.Run();
        EXPECT_EQ(r.Restored, undo.Count());
        EXPECT_TRUE(r.Skipped.empty())
            << r.Skipped.front().NewName << ": " << r.Skipped.front().Reason;
        // Marked undone before the next round starts another batch over the same journal folder.
        journal.MarkUndone(*choice.Batch);
        ::close(dirFd);
    }
};

TEST_F(JournalCrashTest, UndoRestoresEveryFileAfterAKillAtAnyMoment) {
    // One batch left to run to its end gives the span the kills fall into.
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    ASSERT_EQ(::waitpid(StartBatch(dir.path(), state.path()), &status, 0) > 0, true);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    // A normal exit and a renamed first file show this run really finished, so its undo covers a
    // whole journal.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(dir.names().front(), "Rome_000000.JPG");
    UndoLastBatch();
    ExpectAllBack();

    std::mt19937 random(std::random_device{}());
    // Moments are uniform over 0 to span microseconds; with a span of 2,000,000 a round kills
    // anywhere from at once to about when a full run would end.
    std::uniform_int_distribution<long long> moment(0, span.count());
    for (int round = 0; round < 10; ++round) {
        const long long at = moment(random);
        SCOPED_TRACE("killed after " + std::to_string(at) + " us of " +
                     std::to_string(span.count()));
        const pid_t child = StartBatch(dir.path(), state.path());
        std::this_thread::sleep_for(std::chrono::microseconds(at));
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        UndoLastBatch();
        ExpectAllBack();
        // Later rounds stop after the first failing one, since they would start from a folder not
        // put back.
        if (HasFailure())
            break;
    }
}

} // namespace
